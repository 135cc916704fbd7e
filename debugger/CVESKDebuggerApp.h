#pragma once

#include <QApplication>

namespace debugger {

// The debugger's application object.
class CVESKDebuggerApp : public QApplication {
  Q_OBJECT
 public:
  CVESKDebuggerApp(int& argc, char** argv);
};

}  // namespace debugger
