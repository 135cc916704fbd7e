#include "catalogue/CatalogueTokenReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace catalogue {
namespace {

// Every token of `input` as "<kind>:<text>@<line after it>", up to and
// including the end of the input or the first error.
std::vector<std::string> Tokens(std::string_view input, bool truncated = false) {
  CatalogueTokenReader reader(input, truncated);
  std::vector<std::string> out;
  std::string text;
  for (;;) {
    const CatalogueToken token = reader.Next(text);
    const char* kind = "";
    switch (token) {
      case CatalogueToken::kEndOfFile: kind = "end"; break;
      case CatalogueToken::kError: kind = "error"; break;
      case CatalogueToken::kNumber: kind = "number"; break;
      case CatalogueToken::kString: kind = "string"; break;
      case CatalogueToken::kWord: kind = "word"; break;
    }
    out.push_back(std::string(kind) + ":" + text + "@" + std::to_string(reader.Line()));
    if (token == CatalogueToken::kEndOfFile || token == CatalogueToken::kError) return out;
  }
}

using List = std::vector<std::string>;

TEST(CatalogueTokenReader, SplitsWordsNumbersAndStringsCountingLinesFromZero) {
  EXPECT_EQ(Tokens("TAG \"Menu Titles\"\n\t\"File\" \"Edit\"\r\n ARRAY 12x"),
            (List{"word:TAG@0", "string:Menu Titles@0", "string:File@1", "string:Edit@1", "word:ARRAY@2",
                  "number:12@2", "word:x@2", "end:@2"}));
  // A word runs on over quotes, digits, '#' and '*'.
  EXPECT_EQ(Tokens("TAG\"A\" a#b*7\v\f"), (List{"word:TAG\"A\"@0", "word:a#b*7@0", "end:@0"}));
}

TEST(CatalogueTokenReader, CommentsRunToTheLineFeedAtTokenStartOnly) {
  EXPECT_EQ(Tokens("# one \"x\n* two 5\n\"#not\" *three"), (List{"string:#not@2", "end:@2"}));
  EXPECT_EQ(Tokens("#\n#\n"), (List{"end:@2"}));
}

TEST(CatalogueTokenReader, ResolvesEscapes) {
  const std::string expected = std::string("string:q\"s'b\\n\nr\rt\tz") + '\0' + "!@0";
  EXPECT_EQ(Tokens(R"("q\"s\'b\\n\nr\rt\tz\0!")"), (List{expected, "end:@0"}));
}

TEST(CatalogueTokenReader, MalformedStringsAreErrorsAfterTheLineFeedsTheyConsumed) {
  EXPECT_EQ(Tokens("\"a\nb\""), (List{"error:a@1"}));
  EXPECT_EQ(Tokens("\n\"bad \\q\""), (List{"error:bad @1"}));
  EXPECT_EQ(Tokens("\"bad \\\nx\""), (List{"error:bad @1"}));
  EXPECT_EQ(Tokens("\"open"), (List{"error:open@0"}));
  EXPECT_EQ(Tokens("\"ends in a backslash\\"), (List{"error:ends in a backslash@0"}));
}

TEST(CatalogueTokenReader, UnprintableStartGivesEmptyWordWithoutConsuming) {
  CatalogueTokenReader reader("\x01TAG");
  std::string text = "old";
  EXPECT_EQ(reader.Next(text), CatalogueToken::kWord);
  EXPECT_EQ(text, "");
  EXPECT_EQ(reader.Next(text), CatalogueToken::kWord);  // still stuck on the same byte
  EXPECT_EQ(text, "");

  // A word ends before a byte of 128 or more, which then starts an empty word.
  CatalogueTokenReader accented("ab\xC3\xA9");
  EXPECT_EQ(accented.Next(text), CatalogueToken::kWord);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(accented.Next(text), CatalogueToken::kWord);
  EXPECT_EQ(text, "");
}

TEST(CatalogueTokenReader, TruncatedInputEndsInAnError) {
  EXPECT_EQ(Tokens("TAG \"A\"\n", true), (List{"word:TAG@0", "string:A@0", "error:@1"}));
  // A token that the failed read cuts off is itself the error.
  EXPECT_EQ(Tokens("TAG \"A\" 12", true), (List{"word:TAG@0", "string:A@0", "error:12@0"}));
  EXPECT_EQ(Tokens("\"x\" TA", true), (List{"string:x@0", "error:TA@0"}));
  EXPECT_EQ(Tokens("\"x\" TA", false), (List{"string:x@0", "word:TA@0", "end:@0"}));
}

}  // namespace
}  // namespace catalogue
