#pragma once
// The system keyring (Secret Service over D-Bus, through QtKeychain) as the
// program's secret store, with memory as the fall-back: a secret the keyring
// refuses (no D-Bus session, no keyring daemon, a locked keyring that cannot
// be unlocked) is kept in memory until the program ends, so a log-in still
// lasts for the run. Built without QtKeychain it is memory only.
//
// Each call blocks until the keyring answers (a local event loop; needs a
// QCoreApplication). Run the tests with DISPLAY unset: with a display and a
// locked keyring the keyring daemon asks for its password and waits.
#include <memory>

#include "platform/secrets.h"

std::shared_ptr<SecretStore> MakeKeyringSecrets();
// True when this build talks to a keyring at all.
bool KeyringBuilt();
