// A 50 MB download from the local FTP server (tests/servers/ftpserver.py)
// through the FTP window's session, as a ratio to a bare libcurl transfer of
// the same file into a file. Goal: within 1.5.
//
//   ftp_bench
#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "benchutil.h"
#include "platform/ftpsession.h"
#include "servers/ftpserver.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

// Puts a file of its own making into a local server's folder and downloads it in turns through an
// FtpSession and through a plain libcurl handle, keeping the shortest time of each. The file is
// written before the server starts, and each download goes to the same target path, which is
// cleared in between. A failure of either kind sets one shared flag; the program then prints no
// times and returns 1. The ratio is only reported: missing the goal does not change the exit code.
int main() {
  pvtest::IsolateHome();
  pvtest::FtpServer server;
  const std::string block(1 << 20, 'x');
  {
    std::FILE *f = std::fopen((server.root() / "big.bin").c_str(), "wb");
    // Fifty blocks of 1,048,576 bytes make 52,428,800, the size checked after each session
    // download.
    for (int i = 0; i < 50; ++i)
      std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
  }
  if (!server.start()) {
    std::fprintf(stderr, "FTP server: %s\n", server.error().c_str());
    return 1;
  }
  const fs::path dir = pvtest::MakeTempDir("ftpbench");
  const fs::path target = dir / "big.bin";
  // Removing a file that is not there is no error for fs::remove, so the first run needs no
  // special case.
  const auto clear = [&] { fs::remove(target); };

  bool ok = true;
  // Best of many runs, the two kinds taking turns: the machine is shared.
  double session = 1e30, bare = 1e30;
  const std::string url = "ftp://" + server.host() + "/big.bin";
  for (int round = 0; round < 8; ++round) {
    session = std::min(session, benchutil::BestSeconds(1, clear, [&] {
                         FtpSession s;
                         s.URL = server.url();
                         s.UserName = server.user();
                         s.Password = server.password();
                         int last = 0;
                         // Keeps the latest state reported; after Get it must be kFtpCompleted for
                         // the download to count.
                         s.StateChanged = [&](int st) { last = st; };
                         s.Get("big.bin", target.string(), OldVersion::Delete);
                         ok = ok && last == kFtpCompleted &&
                              fs::file_size(target) == 50u << 20;
                       }));
    bare = std::min(
        bare, benchutil::BestSeconds(1, clear, [&] {
          // A new handle for each run, so connecting and logging in are measured here as well, as
          // they are with a new session.
          CURL *c = curl_easy_init();
          std::FILE *f = std::fopen(target.c_str(), "wb");
          curl_easy_setopt(c, CURLOPT_URL, url.c_str());
          curl_easy_setopt(c, CURLOPT_USERNAME, server.user().c_str());
          curl_easy_setopt(c, CURLOPT_PASSWORD, server.password().c_str());
          // With no write function set, libcurl writes to this FILE itself.
          curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
          // After an earlier failure the transfer is skipped; the times are not printed in that
          // case.
          ok = ok && curl_easy_perform(c) == CURLE_OK;
          // Closed within the measured part, so flushing the buffered rest counts.
          std::fclose(f);
          curl_easy_cleanup(c);
        }));
  }
  if (!ok) {
    std::fprintf(stderr, "a download failed\n");
    return 1;
  }
  std::printf("50 MB download: session %.3f s, bare libcurl %.3f s, ratio %.2f "
              "(goal: within 1.5)\n",
              session, bare, session / bare);
  return 0;
}
