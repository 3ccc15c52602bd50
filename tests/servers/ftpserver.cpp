/*
 * Runs the FTP server script over a fresh folder, which the constructor makes so that a test can
 * fill it before start().
 */
#include "servers/ftpserver.h"

#include <fstream>

#include "support/testenv.h"

namespace pvtest {

FtpServer::FtpServer() {
  const std::filesystem::path dir = MakeTempDir("ftpserver");
  root_ = dir / "root";
  log_ = dir / "commands.log";
  std::filesystem::create_directories(root_);
}

bool FtpServer::start(const std::vector<std::string>& options) {
  // Creates or empties the log, so commands() after a restart begins with none of the earlier
  // run's lines.
  std::ofstream(log_).close();
  std::vector<std::string> args{root_.string(), user_, password_, log_.string()};
  args.insert(args.end(), options.begin(), options.end());
  return process_.Start("FTP server", ServerScript("ftpserver.py"), args, error_);
}

std::vector<std::string> FtpServer::commands() const {
  std::vector<std::string> lines;
  std::ifstream in(log_, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace pvtest
