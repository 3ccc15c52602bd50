#pragma once
// Shared set-up of the web tests: the agency host pointed at a local stub,
// a recording pause, short time-outs, an empty Inet1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datasheet/webrequest.h"
#include "platform/settings.h"
#include "servers/httpstub.h"
#include "store/programwide.h"
#include "support/statefixture.h"

class WebTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    strProgramTitle = "Parvane";
    WebHooks& hooks = CurrentWebHooks();
    hooks.wait = [this](int seconds) { waits.push_back(seconds); };
    hooks.connectTimeoutSeconds = 5;
    hooks.requestTimeoutSeconds = 20;
  }

  // Starts the stub and makes it the agency host.
  void Start() {
    ASSERT_TRUE(stub.start(120)) << stub.error();
    SaveSetting("Parvane", "Settings", "AgencyHost", stub.base() + "/");
  }

  pvtest::HttpStub stub;
  std::vector<int> waits;
};
