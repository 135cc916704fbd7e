#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exception/BasicException.h"
#include "genome/Gene.h"

namespace genome {

// The messages a load can fail with.
inline constexpr std::string_view kErrCannotOpen = "Couldn't open file";
inline constexpr std::string_view kErrNoCookie = "Not a genfile ('dna3' cookie missing)";
inline constexpr std::string_view kErrExpectedGene = "Error loading genome (Expected 'gene' token)";
inline constexpr std::string_view kErrUnknownKind = "Error reading genfile - unknown type/subtype found";
// The file ends before the "gend" end marker, or inside a gene record.
inline constexpr std::string_view kErrTruncated = "Error loading genome (file is truncated)";
// The system reported an error while the file was being read.
inline constexpr std::string_view kErrReadFailed = "Error loading genome (read failed)";

// One organism's genome as read from a genome file: the file name and its
// genes in file order.
//
// File layout: the cookie "dna3", then gene records back to back, each the
// token "gene", eight header bytes and a body whose size the kind (header
// bytes 0 and 1) fixes, then the end marker "gend". Bytes after the end
// marker are not read.
//
// Thread safety: a loaded genome may be read on several threads at once;
// loading needs the only access.
class Genome {
 public:
  // The one error type of genome loading; what() is the message.
  class Err : public exception::BasicException {
   public:
    using BasicException::BasicException;
  };

  // Opens and reads the whole file `fileName`. Throws Err with one of the
  // kErr* messages above when the file cannot be opened or read, or does not
  // hold a complete genome; nothing is kept then. The file is closed before
  // the constructor returns.
  explicit Genome(std::string fileName);

  Genome(const Genome&) = delete;
  Genome& operator=(const Genome&) = delete;

  // The file name exactly as given to the constructor.
  const std::string& name() const { return name_; }

  // The genes in file order; owned by the genome and valid as long as it lives.
  const std::vector<std::unique_ptr<Gene>>& genes() const { return genes_; }

 private:
  std::string name_;
  std::vector<std::unique_ptr<Gene>> genes_;
};

}  // namespace genome
