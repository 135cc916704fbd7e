// The Windows half of PrivateFile.h: "%LOCALAPPDATA%\Zoetrians", and files
// in it, each made with a security descriptor whose protected DACL grants
// the current user alone (nothing inherited from the folders above).
#include <windows.h>
// (after windows.h, which they need)
#include <aclapi.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>
#include <vector>

#include "platform/MessageAuthentication.h"
#include "platform/PrivateFile.h"
#include "platform/WindowsHandle.h"

namespace platform {

namespace {

constexpr char kFolderName[] = "Zoetrians";

// The current user's SID, kept in `buffer`.
PSID CurrentUser(std::vector<unsigned char>& buffer) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  buffer.assign(size, 0);
  const bool known = size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
  ::CloseHandle(token);
  return known ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid : nullptr;
}

// A security descriptor owned by the current user whose DACL has one entry:
// full access for that user; protected, so that no entry of the folders
// above is inherited. For a folder the entry is inherited by what is made
// in it.
class OwnerOnly {
 public:
  explicit OwnerOnly(bool folder) {
    PSID user = CurrentUser(userBuffer_);
    if (user == nullptr) return;
    const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(user);
    aclBuffer_.assign(aclSize, 0);
    auto* acl = reinterpret_cast<ACL*>(aclBuffer_.data());
    ok_ = ::InitializeAcl(acl, aclSize, ACL_REVISION) &&
          ::AddAccessAllowedAceEx(acl, ACL_REVISION, folder ? OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE : 0,
                                  GENERIC_ALL, user) &&
          ::InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
          ::SetSecurityDescriptorOwner(&descriptor_, user, FALSE) &&
          ::SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
          ::SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    attributes_ = {sizeof attributes_, &descriptor_, FALSE};
  }
  bool ok() const { return ok_; }
  SECURITY_ATTRIBUTES* attributes() { return ok_ ? &attributes_ : nullptr; }
  PSID user() const { return ok_ ? reinterpret_cast<const TOKEN_USER*>(userBuffer_.data())->User.Sid : nullptr; }

 private:
  std::vector<unsigned char> userBuffer_;
  std::vector<unsigned char> aclBuffer_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
  bool ok_ = false;
};

// The user's local application data folder, in the system's code page.
bool LocalAppData(std::string& folder, std::string& error) {
  PWSTR wide = nullptr;
  if (FAILED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &wide))) {
    ::CoTaskMemFree(wide);
    error = "the local application data folder is unknown";
    return false;
  }
  const std::unique_ptr<wchar_t, decltype(&::CoTaskMemFree)> owned(wide, &::CoTaskMemFree);
  BOOL lost = FALSE;
  const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, nullptr, &lost);
  folder.assign(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size <= 0 ||
      ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, folder.data(), size, nullptr, &lost) != size ||
      lost) {
    error = "the local application data folder cannot be named in the system's code page";
    return false;
  }
  folder.pop_back();  // the terminating NUL
  return true;
}

// True when `path` is owned by `user`.
bool OwnedBy(const std::string& path, PSID user) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const bool owned = ::GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                             nullptr, nullptr, nullptr, &descriptor) == ERROR_SUCCESS &&
                     owner != nullptr && ::EqualSid(owner, user);
  ::LocalFree(descriptor);
  return owned;
}

std::string RandomHex(size_t bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : RandomBytes(bytes)) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

}  // namespace

bool PrivateFilePath(const std::string& name, std::string& path, std::string& error) {
  if (name.empty() || name.find_first_of("\\/:") != std::string::npos) {
    error = "\"" + name + "\" cannot name a private file";
    return false;
  }
  std::string base;
  if (!LocalAppData(base, error)) return false;
  const std::string folder = base + "\\" + kFolderName;
  OwnerOnly security(true);
  if (!security.ok()) {
    error = folder + ": the current user's security identity is unknown";
    return false;
  }
  if (!::CreateDirectoryA(folder.c_str(), security.attributes())) {
    const DWORD code = ::GetLastError();
    if (code != ERROR_ALREADY_EXISTS) {
      error = folder + ": " + SystemMessage(code);
      return false;
    }
    // One made earlier: used only when it is a real folder of this user's.
    const DWORD attributes = ::GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !OwnedBy(folder, security.user())) {
      error = folder + ": not a folder of the current user's own; remove it so that it is made afresh";
      return false;
    }
  }
  path = folder + "\\" + name;
  return true;
}

bool WritePrivateFile(const std::string& path, std::string_view bytes, std::string& error) {
  OwnerOnly security(false);
  if (!security.ok()) {
    error = path + ": the current user's security identity is unknown";
    return false;
  }
  // Made under a fresh name beside the target, with its descriptor from
  // the start, and then moved over the target in one step.
  const std::string temporary = path + "." + RandomHex(8) + ".tmp";
  HANDLE file = ::CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, security.attributes(), CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = path + ": " + SystemMessage(::GetLastError());
    return false;
  }
  DWORD written = 0;
  bool done = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size() && ::FlushFileBuffers(file);
  DWORD code = done ? 0 : ::GetLastError();
  ::CloseHandle(file);
  if (done && !::MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    done = false;
    code = ::GetLastError();
  }
  if (!done) {
    ::DeleteFileA(temporary.c_str());
    error = path + ": " + SystemMessage(code);
  }
  return done;
}

void RemovePrivateFile(const std::string& path) { ::DeleteFileA(path.c_str()); }

}  // namespace platform
