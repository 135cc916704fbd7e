#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

// The system-wide name of the named object `objectName` ("Game_mutex"):
// "/zoetrians.<uid>.<objectName>", <uid> the effective user id. Returns false
// when `objectName` holds '/' or a NUL byte or the result exceeds 255 bytes;
// such an object can be neither created nor opened.
bool SharedObjectName(const std::string& objectName, std::string& systemName);

// True when the object described by `info` (its fstat) belongs to `owner`
// and is a plain shared-memory object. Opening refuses anything else, so no other user can
// pose as someone's engine or listen to their requests.
bool IsOwnedBy(const struct stat& info, uid_t owner);

// Removes the named object `objectName` (no error when it does not exist).
void RemoveSharedObject(const std::string& objectName);

// One named shared-memory object mapped whole into this process. The owner
// of the object (the creating side) removes its name; a client only closes.
// Not copyable; movable.
class SharedObject {
 public:
  SharedObject() = default;
  ~SharedObject() { Close(); }
  SharedObject(const SharedObject&) = delete;
  SharedObject& operator=(const SharedObject&) = delete;
  SharedObject(SharedObject&& other) noexcept;
  SharedObject& operator=(SharedObject&& other) noexcept;

  // Creates the object with mode 0600 and `size` zero bytes, replacing any
  // object of that name, and maps it. Returns false with a message in
  // `error` when it cannot.
  bool Create(const std::string& objectName, size_t size, std::string& error);

  // Opens an existing object of the current user that is at least `minSize`
  // bytes long and maps all of it. Returns false (nothing left open) when it
  // is missing, belongs to someone else, is too small or cannot be mapped.
  bool Open(const std::string& objectName, size_t minSize);

  // The two halves of `Open` for a file mapping, whose handle and view are
  // separate: `OpenDescriptor` opens and checks the object as `Open` does
  // but maps nothing; `Map` then maps the whole object and keeps the
  // descriptor until `Close`. `Unmap` drops the view only.
  bool OpenDescriptor(const std::string& objectName, size_t minSize);
  bool Map();
  void Unmap();

  // Unmaps and closes; harmless when nothing is open.
  void Close();

  bool isOpen() const { return fd_ >= 0 || data_ != nullptr; }
  bool isMapped() const { return data_ != nullptr; }
  // Start of the mapping (null when not mapped) and its size in bytes, which
  // is the object's whole size as the creator fixed it.
  void* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  int fd_ = -1;           // open descriptor, kept only between OpenDescriptor and Close
  void* data_ = nullptr;  // start of the mapping
  size_t size_ = 0;       // bytes mapped (the object's size)
};

}  // namespace platform
