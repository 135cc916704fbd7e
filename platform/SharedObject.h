#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#ifdef _WIN32
#include "platform/WindowsHandle.h"
#endif

namespace platform {

// The folder that holds the current user's named objects:
// "$XDG_RUNTIME_DIR/zoetrians" when XDG_RUNTIME_DIR is set (to an absolute
// path), else "/dev/shm/zoetrians-<uid>", <uid> the effective user id. It is
// created with mode 0700 when missing. Returns false with a message in
// `error` when it cannot be created or fails CheckObjectFolder; when
// XDG_RUNTIME_DIR is set but empty or relative, the message says so
// (RuntimeFolderNote).
bool ObjectFolder(std::string& folder, std::string& error);

// What keeps a client from reaching an engine through the object folder,
// for it to show after its own message: ObjectFolder's message when the
// folder cannot be used, else RuntimeFolderNote (an engine started with an
// absolute XDG_RUNTIME_DIR looks elsewhere), else "".
std::string ObjectFolderProblem();

// "" when XDG_RUNTIME_DIR is unset or an absolute path; else a sentence
// saying that its value is not used and which folder is used instead.
std::string RuntimeFolderNote();

// The object folder, checked and open: `fd` is a descriptor of the folder
// itself (kept by this process for as long as the folder stays the same, so
// the holder does not close it), `path` its path.
struct ObjectFolderHandle {
  int fd = -1;
  std::string path;
};

// Checks the object folder as ObjectFolder does (making it when missing)
// and gives a descriptor of it, for opening several objects with one check.
bool OpenObjectFolder(ObjectFolderHandle& folder, std::string& error);

#ifndef _WIN32
// True when `info` (an lstat of `folder`) shows a real folder, not a link,
// owned by `owner` and closed to group and others; otherwise false with a
// message in `error` that says what is wrong and what its user can do
// (remove or chmod their own folder; set XDG_RUNTIME_DIR to a folder of
// their own when it belongs to someone else).
bool CheckObjectFolder(const struct stat& info, uid_t owner, const std::string& folder, std::string& error);

// True when the object described by `info` (its fstat) belongs to `owner`
// and is a regular file. Opening refuses anything else.
bool IsOwnedBy(const struct stat& info, uid_t owner);
#endif

// The path of the named object `objectName` ("Game_mutex") in the object
// folder (on Windows: the name itself). Returns false when `objectName` is empty, holds '/' or a NUL byte
// or is over 255 bytes, or when the folder is unusable (`error` says why);
// such an object can be neither created nor opened.
bool SharedObjectPath(const std::string& objectName, std::string& path, std::string& error);

// Removes the named object `objectName` (no error when it does not exist).
void RemoveSharedObject(const std::string& objectName);

// A fresh random id for one creator of objects (see SharedObject::instance).
uint64_t NewInstanceId();

// One named object, a file of mode 0600 in the object folder, mapped whole
// into this process. Every object file ends in an 8-byte instance id that
// its creator chose; the mapping a user sees (data(), size()) is what comes
// before it. The owner of the object (the creating side) removes its name;
// a client only closes. Not copyable; movable.
class SharedObject {
 public:
  SharedObject() = default;
  ~SharedObject() { Close(); }
  SharedObject(const SharedObject&) = delete;
  SharedObject& operator=(const SharedObject&) = delete;
  SharedObject(SharedObject&& other) noexcept;
  SharedObject& operator=(SharedObject&& other) noexcept;

  // Creates the object with `size` zero bytes and instance id `instance`
  // under a temporary name of its own (".new.<pid>.<random>", locked by
  // this process until Publish), and maps it; `Publish` then gives it its name,
  // replacing any object of that name in one step. Until then no one can
  // open it. Returns false with a message in `error` when it cannot.
  bool Prepare(const std::string& objectName, size_t size, uint64_t instance, std::string& error);
  bool Publish(std::string& error);
  // Prepare and Publish in one.
  bool Create(const std::string& objectName, size_t size, std::string& error, uint64_t instance = 0);

  // Opens an existing regular file of the current user holding at least
  // `minSize` bytes before its instance id, and maps all of it. Returns
  // false (nothing left open) when it is missing, a link, someone else's,
  // too small or cannot be mapped.
  bool Open(const std::string& objectName, size_t minSize);
  bool Open(const ObjectFolderHandle& folder, const std::string& objectName, size_t minSize);

  // The two halves of `Open` for a file mapping, whose handle and view are
  // separate: `OpenDescriptor` opens and checks the object as `Open` does
  // but maps nothing; `Map` then maps the whole object and keeps the
  // descriptor until `Close`. `Unmap` drops the view only.
  bool OpenDescriptor(const std::string& objectName, size_t minSize);
  bool OpenDescriptor(const ObjectFolderHandle& folder, const std::string& objectName, size_t minSize);
  bool Map();
  void Unmap();

  // Unmaps and closes; harmless when nothing is open.
  void Close();

  // Liveness. The creator takes an exclusive lock on the object and holds it
  // for its life; the kernel drops it when the creator ends, however it
  // ends. `LockExclusive` takes it without waiting (false when someone else
  // holds any lock on the object); `IsLockedElsewhere` tells whether another
  // holder has it. Both need the descriptor (Prepare, OpenDescriptor).
  bool LockExclusive();
  bool IsLockedElsewhere() const;

  // True while the object's name still leads to this very object (it was
  // neither removed nor replaced). False when nothing is open.
  bool StillNamed() const;

  bool isOpen() const;
  bool isMapped() const { return data_ != nullptr; }
  // Start of the mapping (null when not mapped) and its size in bytes, which
  // is the object's whole size as the creator fixed it, without the id.
  void* data() const { return data_; }
  size_t size() const { return size_; }
  // The creator's instance id (known once mapped).
  uint64_t instance() const { return instance_; }

 private:
#ifdef _WIN32
  WindowsHandle mapping_;  // the file mapping, kept between Prepare/OpenDescriptor and Close
  void* data_ = nullptr;   // start of the view
  size_t size_ = 0;        // bytes the view covers
  uint64_t instance_ = 0;  // always 0: the kernel's objects need no creator's id
#else
  int fd_ = -1;            // open descriptor, kept between Prepare/OpenDescriptor and Close
  void* data_ = nullptr;   // start of the mapping
  size_t size_ = 0;        // bytes the user sees (the file without its id)
  uint64_t instance_ = 0;  // the id at the end of the file
  dev_t device_ = 0;       // identity of the opened file, for StillNamed
  ino_t inode_ = 0;
  std::string path_;      // where the object is named
  std::string tempPath_;  // between Prepare and Publish: where it lies meanwhile
  bool lockedForLife_ = false;  // LockExclusive took the lock, kept past Publish
#endif
};

// Removes the temporary objects in the object folder that their creators
// left when they ended before Publish (killed while starting, say). One
// that a running creator still holds is kept. Meant for a starting engine,
// under the ObjectFolderLock; a leftover never stops one from starting
// in any case, since no two temporary objects ever share a name.
void RemoveLeftoverObjects();

// Holds an exclusive lock on the object folder (blocking) for the life of
// the guard, so that two creators never replace one set of objects at the
// same time. `ok()` is false, with a message in `error`, when the folder is
// unusable.
class ObjectFolderLock {
 public:
  explicit ObjectFolderLock(std::string& error);
  ~ObjectFolderLock();
  ObjectFolderLock(const ObjectFolderLock&) = delete;
  ObjectFolderLock& operator=(const ObjectFolderLock&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;  // the folder's lock file; on Windows, which needs no lock, 0
};

}  // namespace platform
