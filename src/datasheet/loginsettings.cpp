/*
 * Moves the log-in values between a LoginValues and two stores, the settings file and the secret
 * store, both keyed by strProgramTitle; loading first carries a password found in the settings
 * file across.
 */
#include "datasheet/loginsettings.h"

#include "platform/secrets.h"
#include "platform/settings.h"
#include "store/programwide.h"

namespace {
constexpr const char* kSection = "frmLogin";
}

LoginValues LoadLoginValues() {
  LoginValues v;
  v.remember = GetSetting(strProgramTitle, kSection, "CheckBox", "0") == "1";
  v.userName = GetSetting(strProgramTitle, kSection, "UserName", "");
  if (HasSetting(strProgramTitle, kSection, "Password")) {
    const std::string old = GetSetting(strProgramTitle, kSection, "Password", "");
    if (!old.empty()) Secrets().write(strProgramTitle, kLoginPasswordKey, old);
    DeleteSetting(strProgramTitle, kSection, "Password");
    SyncSettings(strProgramTitle);
  }
  // Read after the move above, so a password just carried over is returned by the same call; when
  // the read fails the password comes back empty.
  if (!Secrets().read(strProgramTitle, kLoginPasswordKey, v.password)) v.password.clear();
  return v;
}

void SaveLoginValues(const LoginValues& values) {
  SaveSetting(strProgramTitle, kSection, "CheckBox", values.remember ? "1" : "0");
  SaveSetting(strProgramTitle, kSection, "UserName", values.userName);
  DeleteSetting(strProgramTitle, kSection, "Password");
  SyncSettings(strProgramTitle);
  if (values.remember)
    Secrets().write(strProgramTitle, kLoginPasswordKey, values.password);
  else
    Secrets().remove(strProgramTitle, kLoginPasswordKey);
}
