/*
 * Turns the keychain library's asynchronous jobs into blocking calls, with a memory store beside
 * them. A write falls back to memory when the keyring refuses it, a read asks memory before the
 * keyring, and a removal goes to both.
 */
#include "platform/ui/keyringsecrets.h"

#ifdef PV_HAVE_KEYCHAIN
#include <QEventLoop>
#include <qt6keychain/keychain.h>
#endif

namespace {

#ifdef PV_HAVE_KEYCHAIN
// Runs a keychain job to its end; true when it finished without error.
bool RunJob(QKeychain::Job& job) {
  // The job lives on the caller's stack and its error and data are read after it finishes, so it
  // must not delete itself.
  job.setAutoDelete(false);
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.start();
  // User input is held back until the loop ends, so no click or key starts another command
  // meanwhile.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  return job.error() == QKeychain::NoError;
}

class KeyringSecrets : public SecretStore {
 public:
  bool read(const std::string& service, const std::string& key, std::string& value) override {
    // Memory holds a secret only after the keyring refused its latest write, so it goes before an
    // older keyring entry.
    if (memory_.read(service, key, value)) return true;
    QKeychain::ReadPasswordJob job(QString::fromStdString(service));
    job.setKey(QString::fromStdString(key));
    if (!RunJob(job)) return false;
    value = job.binaryData().toStdString();
    return true;
  }
  bool write(const std::string& service, const std::string& key, const std::string& value) override {
    QKeychain::WritePasswordJob job(QString::fromStdString(service));
    job.setKey(QString::fromStdString(key));
    job.setBinaryData(QByteArray::fromStdString(value));
    if (RunJob(job)) {
      // A copy left from an earlier refused write would otherwise hide the new value from read().
      memory_.remove(service, key);
      return true;
    }
    return memory_.write(service, key, value);
  }
  bool remove(const std::string& service, const std::string& key) override {
    memory_.remove(service, key);
    QKeychain::DeletePasswordJob job(QString::fromStdString(service));
    job.setKey(QString::fromStdString(key));
    // An entry that was never there is no failure; neither is a missing
    // keyring, which then holds nothing of ours.
    RunJob(job);
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound ||
           job.error() == QKeychain::NoBackendAvailable || job.error() == QKeychain::OtherError;
  }

 private:
  MemorySecrets memory_;
};
#endif

}  // namespace

std::shared_ptr<SecretStore> MakeKeyringSecrets() {
#ifdef PV_HAVE_KEYCHAIN
  return std::make_shared<KeyringSecrets>();
#else
  return std::make_shared<MemorySecrets>();
#endif
}

bool KeyringBuilt() {
#ifdef PV_HAVE_KEYCHAIN
  return true;
#else
  return false;
#endif
}
