#include "platform/SharedObject.h"

#include <windows.h>

#include <random>
#include <utility>

#include "platform/WindowsHandle.h"

// Windows names its kernel objects itself, per session, and drops an object
// with its last handle: no folder, lock or creator's id is needed, so those
// parts of the interface are trivially satisfied here.

namespace platform {

namespace {

// What the kernel accepts as a plain object name: not empty, no NUL, no
// backslash (which would reach into another namespace), at most MAX_PATH.
bool UsableName(const std::string& objectName) {
  return !objectName.empty() && objectName.size() <= MAX_PATH &&
         objectName.find('\0') == std::string::npos && objectName.find('\\') == std::string::npos;
}

}  // namespace

bool ObjectFolder(std::string& folder, std::string& /*error*/) {
  folder.clear();
  return true;
}

bool OpenObjectFolder(ObjectFolderHandle& folder, std::string& /*error*/) {
  folder = ObjectFolderHandle{};
  return true;
}

bool SharedObjectPath(const std::string& objectName, std::string& path, std::string& error) {
  if (!UsableName(objectName)) {
    error = "\"" + objectName + "\" cannot name a kernel object";
    return false;
  }
  path = objectName;
  return true;
}

void RemoveSharedObject(const std::string& /*objectName*/) {}

uint64_t NewInstanceId() { return std::random_device{}(); }

SharedObject::SharedObject(SharedObject&& other) noexcept
    : mapping_(std::move(other.mapping_)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      instance_(std::exchange(other.instance_, 0)) {}

SharedObject& SharedObject::operator=(SharedObject&& other) noexcept {
  if (this != &other) {
    Close();
    mapping_ = std::move(other.mapping_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    instance_ = std::exchange(other.instance_, 0);
  }
  return *this;
}

bool SharedObject::isOpen() const { return static_cast<bool>(mapping_) || data_ != nullptr; }

bool SharedObject::Prepare(const std::string& objectName, size_t size, uint64_t /*instance*/,
                           std::string& error) {
  Close();
  if (!UsableName(objectName)) {
    error = "\"" + objectName + "\" cannot name a kernel object";
    return false;
  }
  const unsigned long long bytes = size;
  HANDLE mapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                        static_cast<DWORD>(bytes >> 32), static_cast<DWORD>(bytes),
                                        objectName.c_str());
  if (mapping == nullptr) {
    error = "cannot create the file mapping " + objectName + ": " + SystemMessage(::GetLastError());
    return false;
  }
  mapping_.Reset(mapping);
  // The object may be there already (a client keeps a dead creator's object
  // alive): it is taken over only when it holds the size asked for.
  size_ = size;
  if (!Map()) {
    error = "cannot map " + objectName + ": " + SystemMessage(::GetLastError());
    Close();
    return false;
  }
  return true;
}

bool SharedObject::Publish(std::string& /*error*/) { return isMapped(); }

bool SharedObject::Create(const std::string& objectName, size_t size, std::string& error, uint64_t instance) {
  return Prepare(objectName, size, instance, error) && Publish(error);
}

bool SharedObject::Open(const std::string& objectName, size_t minSize) {
  return OpenDescriptor(objectName, minSize) && Map();
}

bool SharedObject::Open(const ObjectFolderHandle& /*folder*/, const std::string& objectName, size_t minSize) {
  return Open(objectName, minSize);
}

bool SharedObject::OpenDescriptor(const std::string& objectName, size_t minSize) {
  Close();
  if (!UsableName(objectName)) return false;
  HANDLE mapping = ::OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, objectName.c_str());
  if (mapping == nullptr) return false;
  mapping_.Reset(mapping);
  // The size is known once mapped; a view smaller than asked for is refused
  // there.
  size_ = minSize;
  return true;
}

bool SharedObject::OpenDescriptor(const ObjectFolderHandle& /*folder*/, const std::string& objectName,
                                  size_t minSize) {
  return OpenDescriptor(objectName, minSize);
}

bool SharedObject::Map() {
  if (!mapping_) return false;
  if (data_ != nullptr) return true;
  const size_t minSize = size_;
  void* view = ::MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (view == nullptr) return false;
  // The view covers the whole mapping, rounded up to whole pages, which
  // read as zeros beyond the creator's size.
  MEMORY_BASIC_INFORMATION region;
  if (::VirtualQuery(view, &region, sizeof region) == 0 || region.RegionSize < minSize) {
    ::UnmapViewOfFile(view);
    return false;
  }
  data_ = view;
  size_ = region.RegionSize;
  return true;
}

void SharedObject::Unmap() {
  if (data_ != nullptr) ::UnmapViewOfFile(data_);
  data_ = nullptr;
}

void SharedObject::Close() {
  Unmap();
  mapping_.Reset();
  size_ = 0;
  instance_ = 0;
}

// The kernel keeps an object while any handle is open and drops it with the
// last: an object that can be opened is served as far as its name can tell.
// Its creator's end is told by its process (ProcessHandle).
bool SharedObject::LockExclusive() { return static_cast<bool>(mapping_); }
bool SharedObject::IsLockedElsewhere() const { return static_cast<bool>(mapping_); }
// A name leads to one object for as long as anyone holds it: it cannot be
// replaced under an open handle.
bool SharedObject::StillNamed() const { return static_cast<bool>(mapping_); }

// Nothing is made under a temporary name on Windows.
void RemoveLeftoverObjects() {}

ObjectFolderLock::ObjectFolderLock(std::string& /*error*/) : fd_(0) {}
ObjectFolderLock::~ObjectFolderLock() = default;

// Windows keeps named objects in the session's own namespace: there is no
// folder that could keep a client from an engine.
std::string ObjectFolderProblem() { return {}; }
std::string RuntimeFolderNote() { return {}; }

}  // namespace platform
