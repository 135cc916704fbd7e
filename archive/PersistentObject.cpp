#include "archive/PersistentObject.h"

#include <utility>
#include <vector>

namespace archive {

namespace {

struct RegisteredClass {
  std::string name;
  PersistentObject::Factory factory;
};

// The registry, newest registration first. Created on first use so that
// registrations made during static initialisation in any order find it.
std::vector<RegisteredClass>& Registry() {
  static std::vector<RegisteredClass> registry;
  return registry;
}

}  // namespace

const char* PersistentObject::ClassName() const { return "PersistantObject"; }

PersistentObject::~PersistentObject() = default;

bool PersistentObject::IsTransient() const { return false; }

bool PersistentObject::Write(ZoetriansArchive&) const { return true; }

bool PersistentObject::Read(ZoetriansArchive&) { return true; }

void PersistentObject::RegisterClass(const std::string& name, Factory factory) {
  auto& registry = Registry();
  registry.insert(registry.begin(), RegisteredClass{name, std::move(factory)});
}

std::unique_ptr<PersistentObject> PersistentObject::CreateObject(const std::string& name) {
  for (const RegisteredClass& entry : Registry()) {
    if (entry.name == name) return entry.factory();
  }
  return nullptr;
}

}  // namespace archive
