#pragma once
// What the log-in dialog keeps between runs, under the program's title,
// section frmLogin: CheckBox ("0"/"1", "Remember password") and UserName in
// the settings file; the password in the secret store (the system keyring,
// else memory for this run), never in the settings file.
//
// A Password key found in the settings file (written by an older version)
// is moved to the secret store when the values are read, and removed from
// the file.
#include <string>

struct LoginValues {
  bool remember = false;
  std::string userName;
  std::string password;
};

// The key of the password in the secret store, service = program title.
inline constexpr const char* kLoginPasswordKey = "frmLogin/Password";

LoginValues LoadLoginValues();
// Stores CheckBox and UserName; the password while `remember` is set, and
// removes a stored one when it is not.
void SaveLoginValues(const LoginValues& values);
