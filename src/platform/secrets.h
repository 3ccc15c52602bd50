#pragma once
// Where passwords are kept: never in the settings file. The program installs
// the system keyring (platform_ui: MakeKeyringSecrets()); until then, and
// wherever no keyring runs, secrets live in this process's memory only and
// are gone when the program ends.
//
// A secret is named by a service (the program title) and a key
// ("frmLogin/Password"). Every call reports success; none throws or shows
// anything.
#include <memory>
#include <map>
#include <string>
#include <utility>

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // False when there is no such secret (or it cannot be read).
  virtual bool read(const std::string& service, const std::string& key, std::string& value) = 0;
  // False when it could not be stored.
  virtual bool write(const std::string& service, const std::string& key, const std::string& value) = 0;
  // Removing a secret that is not there succeeds.
  virtual bool remove(const std::string& service, const std::string& key) = 0;
};

// Secrets in memory, for the life of the process.
class MemorySecrets : public SecretStore {
 public:
  bool read(const std::string& service, const std::string& key, std::string& value) override;
  bool write(const std::string& service, const std::string& key, const std::string& value) override;
  bool remove(const std::string& service, const std::string& key) override;

 private:
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

// The installed store (a MemorySecrets until one is installed).
SecretStore& Secrets();
void InstallSecrets(std::shared_ptr<SecretStore> store);
