#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace console {

// Reads the console's command lines from an input stream, showing the
// prompts on an output stream.
//
// When the streams are std::cin and std::cout and standard input and
// standard output are both terminals, lines are read with line editing, a
// history of earlier lines kept across runs in the file HistoryFilePath
// names (written after every line, mode 0600), and Tab completion of the
// words given to SetCompletionWords (WordCompletion.h). Otherwise the
// prompt is written to the output stream and flushed, and the line is read
// as it comes; what the console prints is then byte for byte the prompts
// and replies, with no terminal control sequences.
class LineInput {
 public:
  // Both streams must outlive this object.
  LineInput(std::istream& in, std::ostream& out);
  ~LineInput();
  LineInput(const LineInput&) = delete;
  LineInput& operator=(const LineInput&) = delete;

  // Shows `prompt` and reads the next line: every character up to the next
  // line feed, which is consumed and not stored; a carriage return right
  // before the line feed goes with it. A last line without a line feed is
  // returned as it is. Returns false at the end of the input (nothing read).
  bool ReadLine(const char* prompt, std::string& line);

  // True when lines are edited on the terminal.
  bool editing() const { return editor_ != nullptr; }

  // The words Tab completes from now on (sorted, without repeats).
  void SetCompletionWords(std::vector<std::string> words);

  // Puts the terminal back in the mode it had before editing began. Safe to
  // call from another thread while `ReadLine` waits, for a process that is
  // about to end; does nothing when not editing.
  void RestoreTerminal();

 private:
  class Editor;                     // the line editor, when editing
  std::unique_ptr<Editor> editor_;  // null: plain reading from in_
  std::istream& in_;
  std::ostream& out_;  // where plain reading shows the prompt
};

// The history file: $XDG_STATE_HOME/zoetrians/vesk_history when that
// variable (`stateHome`) holds an absolute path, else
// $HOME/.local/state/zoetrians/vesk_history; "" when neither can be had.
std::string HistoryFilePath(const char* stateHome, const char* home);

}  // namespace console
