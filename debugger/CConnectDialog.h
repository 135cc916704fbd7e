#pragma once

#include <QDialog>

#include "debugger/RecentEngines.h"

class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;

namespace debugger {

// File > Connect to Engine...: the local game that ran last, or a relay's
// host, port and token, and the recent engines (RecentEngines.h) to pick
// from. The token is typed blind and never kept.
class CConnectDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CConnectDialog(QWidget* parent = nullptr);

  // What the fields say now; address "" for the local game.
  ConnectChoice Choice() const;
  // Fills the fields from a recent entry ("local" or HOST:PORT).
  void Pick(const std::string& entry);

  QRadioButton* localButton() const { return local_; }
  QLineEdit* hostBox() const { return host_; }
  QSpinBox* portBox() const { return port_; }
  QLineEdit* tokenBox() const { return token_; }
  QListWidget* recentList() const { return recent_; }

 private:
  void UpdateEnabled();

  QRadioButton* local_;
  QRadioButton* relay_;
  QLineEdit* host_;
  QSpinBox* port_;
  QLineEdit* token_;
  QListWidget* recent_;
};

}  // namespace debugger
