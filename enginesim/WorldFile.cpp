/*
 * Reads a line-based world description into a World, one keyword per line, and stops at the first
 * fault. Reader walks the text with NextLine, which strips a CR, counts lines and refuses zero
 * bytes. Run splits each line into blank-separated fields and dispatches on the first one,
 * checking each number's whole text and range with Number. A "script" line hands the following
 * lines to ReadScript, which reads up to "endscript", compiles the body and adds the script.
 * Faults are thrown as WorldFileError, and ParseWorld turns them into "NAME:LINE: text" using the
 * reader's current line.
 */
#include "enginesim/WorldFile.h"

#include <charconv>
#include <memory>
#include <vector>

#include "enginesim/Compiler.h"
#include "enginesim/SimTexts.h"

namespace enginesim {

namespace {

// Carries only the message out of Reader; the line number is read from the reader after the catch.
struct WorldFileError {
  std::string text;
};

[[noreturn]] void Fail(std::string text) { throw WorldFileError{std::move(text)}; }

// Splits at runs of spaces and tabs, so "breed 4 2 10  2" gives five fields despite the double
// space; a blank or all-blank line gives none.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// from_chars must use up the whole field, so "12x", an empty field or "+3" fail here; a value
// beyond int32 also fails here, through result_out_of_range, before the range check.
int32_t Number(std::string_view field, int32_t low, int32_t high) {
  int32_t v = 0;
  auto r = std::from_chars(field.data(), field.data() + field.size(), v);
  if (r.ec != std::errc() || r.ptr != field.data() + field.size()) Fail(texts::NotAWholeNumber(field));
  if (v < low || v > high) Fail(texts::OutOfRange(field, low, high));
  return v;
}

// f is never empty here, because Run skips empty lines, so f[0] names the keyword in the message.
void Expect(const std::vector<std::string_view>& f, size_t count, const char* form) {
  if (f.size() != count) Fail(texts::WantsForm(f[0], form));
}

class Reader {
 public:
  Reader(std::string_view text, World& world) : text_(text), world_(world) {}

  // Line number of the line being read, 1-based.
  int line = 0;

  void Run() {
    std::string_view raw;
    while (NextLine(raw)) {
      std::vector<std::string_view> f = Fields(raw);
      // Fields never returns an empty field, so f[0][0] exists; a first field starting with '#'
      // marks a comment line.
      if (f.empty() || f[0][0] == '#') continue;
      std::string_view key = f[0];
      if (key == "game") {
        // Keeps the name as written, from its first non-blank character to the end of the line,
        // inner and trailing blanks included: "game Beetle  Garden" keeps both spaces.
        size_t at = raw.find("game") + 4;
        std::vector<std::string_view> rest = Fields(raw.substr(at));
        if (rest.empty()) Fail(texts::WantsForm("game", texts::kGameForm));
        world_.gameName = std::string(raw.substr(raw.find(rest[0], at)));
      } else if (key == "seed") {
        Expect(f, 2, texts::kSeedForm);
        // Only non-negative int32 seeds pass; the value is then widened for the generator.
        world_.Seed(static_cast<uint64_t>(Number(f[1], 0, INT32_MAX)));
      } else if (key == "births") {
        Expect(f, 3, texts::kBirthsForm);
        world_.birthEvery = Number(f[1], 0, 1000000);
        world_.maxAgents = Number(f[2], 0, static_cast<int32_t>(World::kMaxAgents));
      } else if (key == "pointer") {
        Expect(f, 2, texts::kPointerForm);
        world_.pointerEvery = Number(f[1], 0, 1000000);
      } else if (key == "breed") {
        Expect(f, 7, texts::kBreedForm);
        Breed b;
        b.family = Number(f[1], 1, 255);
        b.genus = Number(f[2], 1, 255);
        b.species = Number(f[3], 1, 65535);
        b.timerRate = Number(f[4], 0, 1000000);
        b.lifespan = Number(f[5], 0, 100000000);
        // The seventh field must be exactly "born" or "kept"; nothing else falls back to a
        // default.
        if (f[6] != "born" && f[6] != "kept") Fail(texts::NeitherBornNorKept(f[6]));
        b.born = f[6] == "born";
        world_.AddBreed(b);
      } else if (key == "agent") {
        Expect(f, 6, texts::kAgentForm);
        // The breed must come from an earlier "breed" line, because the lookup happens now.
        const Breed* b = world_.FindBreed(Number(f[1], 1, 255), Number(f[2], 1, 255), Number(f[3], 1, 65535));
        if (!b) Fail(texts::NoBreedDeclared(f[1], f[2], f[3]));
        // Counted before adding, so the file can add at most kMaxAgents agents; the next "agent"
        // line fails on its own line.
        if (world_.LivingCount() >= World::kMaxAgents) Fail(texts::TooManyAgents(World::kMaxAgents));
        Agent& a = world_.AddAgent(*b, static_cast<float>(Number(f[4], -100000, 100000)),
                                   static_cast<float>(Number(f[5], -100000, 100000)));
        // The death tick is drawn from [lifespan/2, lifespan], e.g. 50 to 100 for lifespan 100.
        // Like AddAgent's timer start, it takes a number from the generator, so a "seed" line only
        // affects agents that follow it.
        if (b->lifespan > 0) a.diesAt = world_.Random(b->lifespan / 2, b->lifespan);
      } else if (key == "script") {
        Expect(f, 5, texts::kScriptForm);
        // Unlike breeds, script classifiers and events accept 0.
        ScriptKey k{static_cast<uint32_t>(Number(f[1], 0, 255)), static_cast<uint32_t>(Number(f[2], 0, 255)),
                    static_cast<uint32_t>(Number(f[3], 0, 65535)),
                    static_cast<uint32_t>(Number(f[4], 0, 65535))};
        ReadScript(k);
      } else {
        Fail(texts::UnknownLine(key));
      }
    }
  }

 private:
  bool NextLine(std::string_view& out) {
    // A text ending in '\n' yields no extra empty line, since at_ then equals the size.
    if (at_ >= text_.size()) return false;
    size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) end = text_.size();
    out = text_.substr(at_, end - at_);
    // Accepts both LF and CR LF endings; only one trailing CR is removed.
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    at_ = end + 1;
    // Counts every physical line, including comments and script bodies, so messages point at the
    // real line.
    ++line;
    // Script source travels in zero-terminated replies; a zero byte would cut it.
    if (out.find('\0') != std::string_view::npos) Fail(texts::kZeroByteInLine);
    return true;
  }

  // Script lines are kept as written, joined by CR LF as the engine stores
  // source; the compiled statements' offsets refer to that text.
  void ReadScript(const ScriptKey& key) {
    // Keeps the header's line so that an unclosed or failing script is reported at its "script"
    // line, not where reading stopped.
    int header = line;
    std::string source;
    std::string_view raw;
    bool closed = false;
    bool first = true;
    while (NextLine(raw)) {
      std::vector<std::string_view> f = Fields(raw);
      // A line closes the script only when "endscript" is its only field, blanks around it
      // allowed; a line with anything more stays part of the source.
      if (f.size() == 1 && f[0] == "endscript") {
        closed = true;
        break;
      }
      // Lines are joined with no trailing break, so body lines "a" and "b" become "a\r\nb".
      if (!first) source += "\r\n";
      source.append(raw);
      first = false;
    }
    if (!closed) {
      line = header;
      Fail(texts::kScriptNotClosed);
    }
    auto program = std::make_shared<Program>();
    std::string error;
    if (!Compile(source, *program, error)) {
      line = header;
      Fail(texts::WorldScriptError(key.family, key.genus, key.species, key.event, error));
    }
    world_.AddScript(key, Script{std::move(source), std::move(program)});
  }

  std::string_view text_;
  size_t at_ = 0;
  World& world_;
};

}  // namespace

// Only WorldFileError is caught; changes made to `world` before the fault stay in it.
bool ParseWorld(std::string_view text, const std::string& name, World& world, std::string& error) {
  Reader reader(text, world);
  try {
    reader.Run();
  } catch (const WorldFileError& e) {
    error = texts::WorldFileErrorAt(name, reader.line, e.text);
    return false;
  }
  return true;
}

}  // namespace enginesim
