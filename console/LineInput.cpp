#include "console/LineInput.h"

#include <fcntl.h>
#include <histedit.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "console/WordCompletion.h"

namespace console {

namespace {

// How many earlier lines the editing history keeps.
constexpr int kHistorySize = 500;

// Removes the line end ("\n" or "\r\n") from the end of `line`.
void StripLineEnd(std::string& line) {
  if (!line.empty() && line.back() == '\n') {
    line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
}

// libedit decodes what is typed by the character set of LC_CTYPE and, in
// the C locale, drops every byte above 0x7F. Takes the user's locale for
// it, or UTF-8 when that is the C locale, so that every byte typed reaches
// the engine as typed.
void UseTheTypedCharacterSet() {
  const char* locale = std::setlocale(LC_CTYPE, "");
  if (locale == nullptr || std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0)
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Makes the history file's folder (0700) and the file itself (0600) when
// they are missing; false when it cannot.
bool PrepareHistoryFile(const std::string& path) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  ::chmod(folder.c_str(), 0700);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

std::string HistoryFilePath(const char* stateHome, const char* home) {
  std::string folder;
  if (stateHome != nullptr && stateHome[0] == '/') {
    folder = stateHome;
  } else if (home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.local/state";
  } else {
    return "";
  }
  return folder + "/zoetrians/vesk_history";
}

// Line editing on the terminal with libedit (BSD licence). libedit is told
// not to install signal handlers: the console's control thread owns the
// signals, and restores the terminal through RestoreTerminal before the
// process ends.
class LineInput::Editor {
 public:
  Editor() {
    haveTerminalMode_ = tcgetattr(STDIN_FILENO, &terminalMode_) == 0;
    UseTheTypedCharacterSet();
    history_ = history_init();
    editLine_ = el_init("VESK", stdin, stdout, stderr);
    if (history_ == nullptr || editLine_ == nullptr) return;
    HistEvent event;
    history(history_, &event, H_SETSIZE, kHistorySize);
    history(history_, &event, H_SETUNIQUE, 1);
    el_set(editLine_, EL_SIGNAL, 0);
    el_set(editLine_, EL_EDITOR, "emacs");
    // Tab completes a VESK word; inside a string, or where no word
    // matches, it is typed as text.
    // (Named in wide characters: the narrow call keeps copies of the two
    // texts that el_end never frees.)
    el_wset(editLine_, EL_ADDFN, L"vesk-complete", L"Complete a VESK word", &Editor::Complete);
    el_set(editLine_, EL_BIND, "^I", "vesk-complete", nullptr);
    el_set(editLine_, EL_HIST, history, history_);
    el_set(editLine_, EL_CLIENTDATA, this);
    el_set(editLine_, EL_PROMPT, &Editor::Prompt);
    el_source(editLine_, nullptr);  // the user's own ~/.editrc, if any
    historyPath_ = HistoryFilePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    if (!historyPath_.empty() && PrepareHistoryFile(historyPath_)) {
      history(history_, &event, H_LOAD, historyPath_.c_str());
    } else {
      historyPath_.clear();
    }
  }
  ~Editor() {
    if (editLine_ != nullptr) el_end(editLine_);
    if (history_ != nullptr) history_end(history_);
  }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  bool usable() const { return editLine_ != nullptr && history_ != nullptr; }

  bool ReadLine(const char* prompt, std::string& line) {
    prompt_ = prompt;
    int count = 0;
    const char* text = el_gets(editLine_, &count);
    if (text == nullptr || count <= 0) return false;
    line.assign(text, static_cast<size_t>(count));
    StripLineEnd(line);
    if (!line.empty()) {
      HistEvent event;
      history(history_, &event, H_ENTER, line.c_str());
      // Saved at once: the console usually ends by a signal.
      if (!historyPath_.empty()) history(history_, &event, H_SAVE, historyPath_.c_str());
    }
    return true;
  }

  void SetCompletionWords(std::vector<std::string> words) { words_ = std::move(words); }

  void RestoreTerminal() {
    if (haveTerminalMode_) tcsetattr(STDIN_FILENO, TCSANOW, &terminalMode_);
  }

 private:
  static char* Prompt(EditLine* editLine) {
    void* data = nullptr;
    el_get(editLine, EL_CLIENTDATA, &data);
    return const_cast<char*>(static_cast<Editor*>(data)->prompt_);
  }

  static unsigned char Complete(EditLine* editLine, int /*key*/) {
    void* data = nullptr;
    el_get(editLine, EL_CLIENTDATA, &data);
    const LineInfo* line = el_line(editLine);
    const Completion completion =
        CompleteWord(std::string_view(line->buffer, static_cast<size_t>(line->cursor - line->buffer)),
                     static_cast<Editor*>(data)->words_);
    if (!completion.choices.empty()) {
      std::string shown = "\n";
      for (const std::string& word : completion.choices) shown += word + "  ";
      shown += "\n";
      std::fputs(shown.c_str(), stdout);
      std::fflush(stdout);
      return CC_REDISPLAY;
    }
    if (el_insertstr(editLine, completion.insert.c_str()) != 0) return CC_ERROR;
    return CC_REFRESH;
  }

  EditLine* editLine_ = nullptr;
  std::string historyPath_;         // "" when no history file is kept
  std::vector<std::string> words_;  // what Tab completes
  History* history_ = nullptr;
  const char* prompt_ = "";    // shown by the next el_gets
  termios terminalMode_ = {};  // the terminal's mode before editing
  bool haveTerminalMode_ = false;
};

LineInput::LineInput(std::istream& in, std::ostream& out) : in_(in), out_(out) {
  if (&in == &std::cin && &out == &std::cout && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    editor_ = std::make_unique<Editor>();
    if (!editor_->usable()) editor_.reset();
  }
}

LineInput::~LineInput() = default;

bool LineInput::ReadLine(const char* prompt, std::string& line) {
  if (editor_) return editor_->ReadLine(prompt, line);
  out_ << prompt << std::flush;
  if (!std::getline(in_, line)) return false;
  // A carriage return goes with the line feed after it; a last line that
  // ends without a line feed keeps it.
  if (!in_.eof() && !line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void LineInput::SetCompletionWords(std::vector<std::string> words) {
  if (editor_) editor_->SetCompletionWords(std::move(words));
}

void LineInput::RestoreTerminal() {
  if (editor_) editor_->RestoreTerminal();
}

}  // namespace console
