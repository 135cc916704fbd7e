/*
 * Converts engine bytes to and from Qt strings as Latin-1, one byte per character.
 */
#include "debugger/DisplayText.h"

namespace debugger {

QString FromEngineText(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToEngineText(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace debugger
