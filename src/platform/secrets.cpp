/*
 * Keeps secrets in a process-wide store that starts as an in-memory map and can be swapped while
 * the program runs.
 */
#include "platform/secrets.h"

bool MemorySecrets::read(const std::string& service, const std::string& key, std::string& value) {
  auto it = values_.find({service, key});
  if (it == values_.end()) return false;
  value = it->second;
  return true;
}

bool MemorySecrets::write(const std::string& service, const std::string& key, const std::string& value) {
  values_[{service, key}] = value;
  return true;
}

bool MemorySecrets::remove(const std::string& service, const std::string& key) {
  values_.erase({service, key});
  return true;
}

namespace {
std::shared_ptr<SecretStore>& Installed() {
  static std::shared_ptr<SecretStore> store = std::make_shared<MemorySecrets>();
  return store;
}
}  // namespace

SecretStore& Secrets() { return *Installed(); }

// Secrets held by the previous store are not copied across. Null installs a fresh, empty
// MemorySecrets, so Secrets() has an object to dereference.
void InstallSecrets(std::shared_ptr<SecretStore> store) {
  Installed() = store ? std::move(store) : std::make_shared<MemorySecrets>();
}
