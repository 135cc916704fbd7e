#pragma once

#include <functional>
#include <memory>
#include <string>

namespace archive {

class ZoetriansArchive;

// Base of every class that can be written to and read from an archive
// by reference (ZoetriansArchive::WriteObject / ReadObject).
//
// A class derived from it overrides ClassName, Write and Read, and is
// registered once under its class name (see ClassRegistration below) so
// that a reader can create it from the name stored in the archive.
class PersistentObject {
 public:
  PersistentObject() = default;
  PersistentObject(const PersistentObject&) = default;
  PersistentObject& operator=(const PersistentObject&) = default;

  // The registered name of the object's class. The base gives
  // "PersistantObject".
  virtual const char* ClassName() const;
  virtual ~PersistentObject();
  // Kept for the layout of archivable classes; false for every class here.
  virtual bool IsTransient() const;
  // Writes the object's contents; returns false if it cannot. The base
  // writes nothing and returns true.
  virtual bool Write(ZoetriansArchive& archive) const;
  // Reads the contents written by Write; returns false when the archive
  // holds a layout this class does not accept. The base reads nothing.
  virtual bool Read(ZoetriansArchive& archive);

  using Factory = std::function<std::unique_ptr<PersistentObject>()>;

  // Adds (name, factory) to the program-wide class registry, in front of
  // every earlier registration, so a later registration of the same name
  // wins. Meant for static initialisation; not thread-safe.
  static void RegisterClass(const std::string& name, Factory factory);
  // A new default-constructed object of the class registered under
  // `name` (compared exactly, letter case counts), or null when no class
  // of that name is registered.
  static std::unique_ptr<PersistentObject> CreateObject(const std::string& name);
};

// Registers T under `name` when constructed; declare one at namespace
// scope in T's .cpp file:
//   static const ClassRegistration<Classifier> registration("Classifier");
template <typename T>
class ClassRegistration {
 public:
  explicit ClassRegistration(const char* name) {
    PersistentObject::RegisterClass(name, [] { return std::make_unique<T>(); });
  }
};

}  // namespace archive
