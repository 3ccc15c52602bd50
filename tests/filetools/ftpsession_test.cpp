// The FTP layer and the FTP window's logic against a real FTP server on
// 127.0.0.1 (tests/servers/ftpserver.py), and their pieces on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "filetools/ftpclient.h"
#include "platform/ftpsession.h"
#include "servers/ftpserver.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace ftpsessiontest {

// A session logged in to `server`, recording its states.
struct Client {
  FtpSession s;
  std::vector<int> states;
  explicit Client(const pvtest::FtpServer& server, const std::string& password = "") {
    s.URL = server.url();
    s.UserName = server.user();
    s.Password = password.empty() ? server.password() : password;
    s.RequestTimeout = 5;
    s.StateChanged = [this](int st) { states.push_back(st); };
  }
  int Last() const { return states.empty() ? -1 : states.back(); }
  bool Ok() const { return Last() == kFtpCompleted; }
};

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(FtpPieces, FoldersResolveAgainstTheCurrentOne) {
  struct Case {
    const char* current;
    const char* target;
    const char* expected;
  } cases[] = {
      {"/home/user", "..", "/home"},
      {"/", "..", "/"},
      {"/home/user", "bin", "/home/user/bin"},
      {"/home/user", "/pub/data", "/pub/data"},
      {"/home/user", "/pub/data/", "/pub/data"},
      {"/a", "b/../c/./d", "/a/c/d"},
      {"/a", "/", "/"},
      {"/a", "my dir", "/a/my dir"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveFtpFolder(c.current, c.target), c.expected) << c.target;
  // A name that could end the command line is refused.
  EXPECT_EQ(ResolveFtpFolder("/a", "x\r\nDELE y"), "");
  EXPECT_EQ(ResolveFtpFolder("/a", std::string("x\0y", 3)), "");
}

TEST(FtpPieces, UrlPathsEncodeEveryPiece) {
  EXPECT_EQ(FtpFolderUrlPath("/"), "/%2F/");
  EXPECT_EQ(FtpFolderUrlPath("/pub/data"), "/%2F/pub/data/");
  EXPECT_EQ(FtpFolderUrlPath("/my dir/a#b?c;type=a"), "/%2F/my%20dir/a%23b%3Fc%3Btype%3Da/");
}

TEST(FtpPieces, PlainNames) {
  for (const char* good : {"a.txt", ".profile", "my file", "..x"}) EXPECT_TRUE(IsPlainFtpName(good)) << good;
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\rb", "a\nb"}) EXPECT_FALSE(IsPlainFtpName(bad)) << bad;
  EXPECT_FALSE(IsPlainFtpName(std::string("a\0b", 3)));
}

TEST(FtpPieces, PwdReplies) {
  EXPECT_EQ(ParsePwdReply("257 \"/home/user\" is the current directory."), "/home/user");
  EXPECT_EQ(ParsePwdReply("257 \"/a \"\"b\"\"\" is current"), "/a \"b\"");
  EXPECT_EQ(ParsePwdReply("257 no quotes"), "");
  EXPECT_EQ(ParsePwdReply("257 \"/open"), "");
}

TEST(FtpPieces, ListingsBecomeOneNameALine) {
  const std::string mlsd =
      "type=cdir;perm=el; .\r\n"
      "type=pdir;perm=el; ..\r\n"
      "type=dir;size=4096; bin\r\n"
      "type=file;size=2; .profile\r\n"
      "Type=File;size=4; a b.txt\r\n"
      "type=file;size=1; ../x\r\n"
      "garbage without facts\r\n"
      "type=OS.unix=symlink; link\r\n";
  EXPECT_EQ(ListingFromMlsd(mlsd), ".profile\r\na b.txt\r\nbin/\r\n");

  const std::string unixList =
      "total 12\r\n"
      "drwxr-xr-x   2 u g 4096 Dec 12 21:47 bin\r\n"
      "-rw-r--r--   1 u g    4 Dec 12  2025 two  blanks.txt\r\n"
      "lrwxrwxrwx   1 u g    4 Dec 12 21:47 l -> a\r\n"
      "drwxr-xr-x   2 u g 4096 Dec 12 21:47 ..\r\n";
  EXPECT_EQ(ListingFromList(unixList), "bin/\r\ntwo  blanks.txt\r\n");
  const std::string dosList =
      "12-12-26  09:47PM       <DIR>          pub\r\n"
      "12-12-26  09:47PM                  120 a.txt\n";
  EXPECT_EQ(ListingFromList(dosList), "a.txt\r\npub/\r\n");
  std::string junk;
  for (int i = 0; i < 3000; ++i) junk += static_cast<char>((i * 37 + 11) % 256);
  EXPECT_EQ(ListingFromList(junk).find('/'), std::string::npos);
}

TEST(FtpPieces, HostsFileLines) {
  const fs::path dir = pvtest::MakeTempDir("hosts");
  pvtest::WriteBytes(dir / "hosts",
                     "# comment\n\n127.0.0.1\tlocalhost\n10.0.0.5 myserver # office\r\n"
                     "::1     localhost ip6-localhost\n");
  std::string error;
  const std::vector<HostsLine> lines = ReadHostsFile((dir / "hosts").string(), error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].names, "myserver # office");
  EXPECT_EQ(lines[1].address, "10.0.0.5");
  EXPECT_EQ(lines[2].names, "localhost ip6-localhost");
  EXPECT_EQ(lines[2].address, "::1");
  EXPECT_EQ(LookUpHostAddress((dir / "hosts").string(), "myserver # office"), "10.0.0.5");
  EXPECT_EQ(LookUpHostAddress((dir / "hosts").string(), "myserver"), "");
  EXPECT_EQ(LookUpHostAddress((dir / "missing").string(), "localhost"), "");

  // A line without a blank at or after its eighth character ends the reading.
  pvtest::WriteBytes(dir / "short", "10.0.0.5 a\n::1 lo\n10.0.0.6 b\n");
  EXPECT_EQ(ReadHostsFile((dir / "short").string(), error).size(), 1u);
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST(FtpPieces, ServerListEntriesFollowViewHidden) {
  const std::string listing = "bin/\r\n.profile\r\na.txt\r\n   \r\n";
  EXPECT_EQ(ServerListEntries(listing, false), (std::vector<std::string>{"bin/", "a.txt"}));
  EXPECT_EQ(ServerListEntries(listing, true), (std::vector<std::string>{"bin/", ".profile", "a.txt"}));
  // A last line without its line end still counts.
  EXPECT_EQ(ServerListEntries("a\r\nb", true), (std::vector<std::string>{"a", "b"}));
}

// --- Against the server ----------------------------------------------------------------------

class FtpSessionTest : public ::testing::Test {
 protected:
  pvtest::FtpServer server;
  fs::path pc = pvtest::MakeTempDir("pc");
  void Start(const std::vector<std::string>& options = {}) { ASSERT_TRUE(server.start(options)) << server.error(); }
};

TEST_F(FtpSessionTest, LogInListAndChangeFolders) {
  fs::create_directories(server.root() / "home/user/bin");
  fs::create_directories(server.root() / "pub/data");
  pvtest::WriteBytes(server.root() / "home/user/.profile", "x\n");
  pvtest::WriteBytes(server.root() / "home/user/a.txt", "a\n");
  Start({"start=/home/user"});
  Client c(server);
  EXPECT_EQ(c.s.Pwd(), 0);
  ASSERT_TRUE(c.Ok()) << c.s.ResponseInfo();
  EXPECT_EQ(c.s.ResponseData(), "/home/user");
  EXPECT_TRUE(c.s.Connected());

  EXPECT_EQ(c.s.Dir(), 0);
  ASSERT_TRUE(c.Ok());
  const std::string listing = c.s.ResponseData();
  EXPECT_NE(listing.find("bin/\r\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find(".profile\r\n"), std::string::npos);
  EXPECT_NE(listing.find("a.txt\r\n"), std::string::npos);

  c.s.Cd("/pub/data/");
  ASSERT_TRUE(c.Ok()) << c.s.ResponseInfo();
  EXPECT_EQ(c.s.CurrentFolder(), "/pub/data");
  const auto sent = server.commands();
  EXPECT_TRUE(Has(sent, "CWD pub") && Has(sent, "CWD data"));
  c.s.Cd("..");
  EXPECT_EQ(c.s.CurrentFolder(), "/pub");
  // A folder that is not there is the server's refusal; the folder stays.
  c.s.Cd("nowhere");
  EXPECT_EQ(c.Last(), kFtpError);
  EXPECT_NE(c.s.ResponseInfo().find("550"), std::string::npos) << c.s.ResponseInfo();
  EXPECT_EQ(c.s.CurrentFolder(), "/pub");
  // The password is never logged by the server nor shown.
  for (const std::string& line : server.commands()) EXPECT_EQ(line.find(server.password()), std::string::npos);
}

TEST_F(FtpSessionTest, AWrongPasswordIsARefusedLogIn) {
  Start();
  Client c(server, "wrong");
  c.s.Pwd();
  EXPECT_EQ(c.Last(), kFtpError);
  EXPECT_EQ(c.s.ResponseCode(), kFtpLoginRefused);
  EXPECT_FALSE(c.s.Connected());
  EXPECT_EQ(std::count(c.states.begin(), c.states.end(), kFtpCompleted), 0);
}

TEST_F(FtpSessionTest, ListingsAreReadWhole) {
  for (int i = 0; i < 2000; ++i) pvtest::WriteBytes(server.root() / ("file" + std::to_string(10000 + i) + ".txt"), "");
  Start();
  Client c(server);
  c.s.Pwd();
  c.s.Dir();
  ASSERT_TRUE(c.Ok());
  const std::vector<std::string> names = ServerListEntries(c.s.ResponseData(), true);
  EXPECT_EQ(names.size(), 2000u);
}

TEST_F(FtpSessionTest, AListOnlyServerAndAGarbageListing) {
  fs::create_directories(server.root() / "bin");
  pvtest::WriteBytes(server.root() / "a.txt", "a\n");
  Start({"nomlsd"});
  Client c(server);
  c.s.Pwd();
  c.s.Dir();
  ASSERT_TRUE(c.Ok()) << c.s.ResponseInfo();
  std::string listing = c.s.ResponseData();
  EXPECT_NE(listing.find("bin/\r\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("a.txt\r\n"), std::string::npos) << listing;

  pvtest::FtpServer junk;
  ASSERT_TRUE(junk.start({"garbage"})) << junk.error();
  Client g(junk);
  g.s.Pwd();
  g.s.Dir();
  EXPECT_EQ(g.Last(), kFtpCompleted);
  EXPECT_EQ(g.s.ResponseData().find('/'), std::string::npos);
}

TEST_F(FtpSessionTest, DownloadsArriveExactly) {
  std::string binary;
  for (int i = 0; i < 70000; ++i) binary += static_cast<char>(i % 251);
  pvtest::WriteBytes(server.root() / "data.bin", binary);
  pvtest::WriteBytes(server.root() / "short.txt", "short\n");
  Start();
  Client c(server);
  c.s.Pwd();
  c.s.Get("data.bin", (pc / "data.bin").string());
  ASSERT_TRUE(c.Ok()) << c.s.ResponseInfo();
  EXPECT_EQ(pvtest::ReadBytes(pc / "data.bin"), binary);
  // A short file over a long one: no old tail.
  pvtest::WriteBytes(pc / "short.txt", std::string(5000, 'L'));
  c.s.Get("short.txt", (pc / "short.txt").string(), OldVersion::Delete);
  ASSERT_TRUE(c.Ok());
  EXPECT_EQ(pvtest::ReadBytes(pc / "short.txt"), "short\n");
  // No scratch file stays behind.
  int files = 0;
  for (const auto& e : fs::directory_iterator(pc)) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST_F(FtpSessionTest, AFailedDownloadChangesNothing) {
  std::string big(4 << 20, 'x');
  pvtest::WriteBytes(server.root() / "big.bin", big);
  Start({"stall=RETR:4"});
  Client c(server);
  c.s.RequestTimeout = 1;
  c.s.Pwd();
  pvtest::WriteBytes(pc / "keep.txt", "old content\r\n");
  // Missing on the server.
  c.s.Get("missing.txt", (pc / "keep.txt").string());
  EXPECT_EQ(c.Last(), kFtpError);
  EXPECT_NE(c.s.ResponseInfo().find("550"), std::string::npos) << c.s.ResponseInfo();
  EXPECT_EQ(pvtest::ReadBytes(pc / "keep.txt"), "old content\r\n");
  // A server that stops answering: the time-out ends the wait.
  const auto t0 = std::chrono::steady_clock::now();
  c.states.clear();
  c.s.Get("big.bin", (pc / "keep.txt").string());
  // A failure, and the connection is given up.
  EXPECT_EQ(c.states, (std::vector<int>{kFtpRequesting, kFtpError, kFtpDisconnected}));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(4));
  EXPECT_NE(c.s.ResponseInfo().find("did not answer"), std::string::npos) << c.s.ResponseInfo();
  EXPECT_EQ(pvtest::ReadBytes(pc / "keep.txt"), "old content\r\n");
  int files = 0;
  for (const auto& e : fs::directory_iterator(pc)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(FtpSessionTest, ADroppedConnectionIsReportedAndTheNextCommandReconnects) {
  pvtest::WriteBytes(server.root() / "a.txt", "a\n");
  Start({"drop=RETR"});
  Client c(server);
  c.s.Pwd();
  ASSERT_TRUE(c.s.Connected());
  pvtest::WriteBytes(pc / "a.txt", "old\r\n");
  c.s.Get("a.txt", (pc / "a.txt").string());
  EXPECT_EQ(c.states.back(), kFtpDisconnected);
  EXPECT_FALSE(c.s.Connected());
  EXPECT_EQ(pvtest::ReadBytes(pc / "a.txt"), "old\r\n");
  c.s.Dir();
  EXPECT_TRUE(c.Ok()) << c.s.ResponseInfo();
  // A server that is gone.
  server.stop();
  c.s.Dir();
  EXPECT_EQ(c.Last(), kFtpDisconnected);
}

TEST_F(FtpSessionTest, UploadDeleteMakeFolderRename) {
  Start();
  Client c(server);
  c.s.Pwd();
  pvtest::WriteBytes(pc / "up load.txt", std::string("a\0b\r\n", 5));
  c.s.Send((pc / "up load.txt").string(), "up load.txt");
  ASSERT_TRUE(c.Ok()) << c.s.ResponseInfo();
  EXPECT_EQ(pvtest::ReadBytes(server.root() / "up load.txt"), std::string("a\0b\r\n", 5));
  c.s.MkDir("new dir");
  ASSERT_TRUE(c.Ok()) << c.s.ResponseInfo();
  EXPECT_TRUE(fs::is_directory(server.root() / "new dir"));
  c.s.Rename("up load.txt", "renamed.txt");
  ASSERT_TRUE(c.Ok()) << c.s.ResponseInfo();
  EXPECT_TRUE(fs::exists(server.root() / "renamed.txt"));
  c.s.Delete("renamed.txt");
  ASSERT_TRUE(c.Ok());
  EXPECT_FALSE(fs::exists(server.root() / "renamed.txt"));
  c.s.Delete("new dir/");
  ASSERT_TRUE(c.Ok()) << c.s.ResponseInfo();
  EXPECT_FALSE(fs::exists(server.root() / "new dir"));

  // Names that would reach an FTP command line with a line end, or leave
  // the current folder, are refused before anything is sent.
  const size_t before = server.commands().size();
  for (const std::string& bad : {std::string("x\r\nDELE a"), std::string("../x"), std::string("a/b")}) {
    c.s.MkDir(bad);
    EXPECT_EQ(c.Last(), kFtpError) << bad;
    c.s.Delete(bad);
    EXPECT_EQ(c.Last(), kFtpError) << bad;
    c.s.Get(bad, (pc / "x").string());
    EXPECT_EQ(c.Last(), kFtpError) << bad;
  }
  EXPECT_EQ(server.commands().size(), before);
}

// The names a folder of the server holds, sorted.
std::vector<std::string> ServerNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An upload over a file of the server: a whole one takes its place with
// nothing else left; one cut short by the server going down in the middle
// (the server's file was once left cut, its old content gone) leaves the
// old file whole.
TEST_F(FtpSessionTest, AnUploadCutShortLeavesTheServerFileWhole) {
  const std::string old(1000, 'o');
  pvtest::WriteBytes(server.root() / "big.bin", old);
  Start();
  Client c(server);
  c.s.Pwd();
  ASSERT_TRUE(c.Ok()) << c.s.ResponseInfo();

  pvtest::WriteBytes(pc / "small.bin", "new content\r\n");
  c.s.Send((pc / "small.bin").string(), "big.bin");
  ASSERT_TRUE(c.Ok()) << c.s.ResponseInfo();
  EXPECT_EQ(pvtest::ReadBytes(server.root() / "big.bin"), "new content\r\n");
  EXPECT_EQ(ServerNames(server.root()), std::vector<std::string>{"big.bin"});
  // A new file the same way.
  c.s.Send((pc / "small.bin").string(), "fresh.bin");
  ASSERT_TRUE(c.Ok()) << c.s.ResponseInfo();
  EXPECT_EQ(ServerNames(server.root()), (std::vector<std::string>{"big.bin", "fresh.bin"}));
  fs::remove(server.root() / "fresh.bin");

  pvtest::WriteBytes(server.root() / "big.bin", old);
  pvtest::WriteBytes(pc / "big.bin", std::string(std::size_t(160) << 20, 'n'));
  // The server goes down once the transfer is under way (its file on the
  // way holds a megabyte, or the old file has changed).
  bool downed = false;
  c.s.Pump = [&] {
    if (downed) return;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(server.root(), ec)) {
      const auto size = e.file_size(ec);
      const bool under = e.path().filename() == "big.bin" ? size != old.size() : size >= (1u << 20);
      if (!ec && under) {
        server.stop();
        downed = true;
        return;
      }
    }
  };
  c.states.clear();
  c.s.Send((pc / "big.bin").string(), "big.bin");
  fs::remove(pc / "big.bin");
  ASSERT_TRUE(downed) << "the transfer ended before the server went down";
  EXPECT_NE(std::find(c.states.begin(), c.states.end(), kFtpError), c.states.end());
  EXPECT_NE(c.Last(), kFtpCompleted);
  const std::string now = pvtest::ReadBytes(server.root() / "big.bin");
  EXPECT_TRUE(now == old) << "the server's file holds " << now.size() << " bytes";
}

// A server that will not rename over an existing file: the old file is
// moved aside, the upload takes its name, then the old one goes. One that
// refuses the rename itself keeps the whole upload under its hidden name,
// and the message names it (it once gave only the server's refusal, with
// the old file gone and the upload nowhere said), so the user can take it
// up from there. The server's file stays as it was: it was once deleted
// before a rename the server then refused again.
TEST_F(FtpSessionTest, AnUploadTheServerWillNotRenameSaysWhereItIs) {
  struct Case {
    const char* option;
    bool oldFile;
    bool completes;
  } cases[] = {
      {"norenameover", true, true},
      {"norenameover", false, true},
      {"norename", true, false},
      {"norename", false, false},
  };
  const std::string upload = "the whole upload\r\n";
  pvtest::WriteBytes(pc / "up.bin", upload);
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.option) + (k.oldFile ? " over an old file" : " as a new file"));
    pvtest::FtpServer srv;
    if (k.oldFile) pvtest::WriteBytes(srv.root() / "up.bin", "old");
    ASSERT_TRUE(srv.start({k.option})) << srv.error();
    Client c(srv);
    c.s.Pwd();
    ASSERT_TRUE(c.Ok()) << c.s.ResponseInfo();
    c.states.clear();
    c.s.Send((pc / "up.bin").string(), "up.bin");
    const std::vector<std::string> names = ServerNames(srv.root());
    if (k.completes) {
      EXPECT_TRUE(c.Ok()) << c.s.ResponseInfo();
      EXPECT_EQ(names, std::vector<std::string>{"up.bin"});
      EXPECT_EQ(pvtest::ReadBytes(srv.root() / "up.bin"), upload);
      continue;
    }
    EXPECT_EQ(c.Last(), kFtpError);
    EXPECT_EQ(std::count(c.states.begin(), c.states.end(), kFtpError), 1);
    EXPECT_TRUE(c.s.Connected());
    // The upload, whole, under its hidden name; the message names it with
    // its folder.
    std::string hidden;
    for (const std::string& n : names)
      if (n.starts_with(".up.bin.") && n.ends_with(".part")) hidden = n;
    ASSERT_FALSE(hidden.empty());
    EXPECT_EQ(pvtest::ReadBytes(srv.root() / hidden), upload);
    const std::string said = c.s.ResponseInfo();
    // The server's refusal of the rename, not of removing a file that is
    // not there.
    EXPECT_EQ(said.rfind("550 Rename refused.", 0), 0u) << said;
    EXPECT_NE(said.find("The upload is on the server as /" + hidden), std::string::npos) << said;
    if (k.oldFile) {
      EXPECT_EQ(pvtest::ReadBytes(srv.root() / "up.bin"), "old");
      EXPECT_EQ(names.size(), 2u);
    } else {
      EXPECT_EQ(names.size(), 1u);
    }
    const std::vector<std::string> sent = srv.commands();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& c) { return c.starts_with("DELE"); }),
              0);
  }
}

TEST_F(FtpSessionTest, ACommandWhileAnotherRunsIsRefused) {
  pvtest::WriteBytes(server.root() / "big.bin", std::string(8 << 20, 'x'));
  Start();
  Client c(server);
  c.s.Pwd();
  int refused = -1;
  c.s.Pump = [&] {
    if (refused == -1) refused = c.s.Pwd();
  };
  c.s.Get("big.bin", (pc / "big.bin").string());
  EXPECT_TRUE(c.Ok()) << c.s.ResponseInfo();
  EXPECT_EQ(refused, kFtpStillExecuting);
  EXPECT_EQ(fs::file_size(pc / "big.bin"), 8u << 20);
}

TEST_F(FtpSessionTest, APcFileThatCannotBeReplacedStaysWhole) {
  pvtest::WriteBytes(server.root() / "a.txt", "new\n");
  Start();
  Client c(server);
  c.s.Pwd();
  pvtest::WriteBytes(pc / "a.txt", "old\r\n");
  for (const char* step : {"trash", "rename"}) {
    SetReplaceFailHook([&](std::string_view s) { return s == step ? std::string("refused") : std::string(); });
    c.s.Get("a.txt", (pc / "a.txt").string());
    SetReplaceFailHook({});
    EXPECT_EQ(c.Last(), kFtpError) << step;
    EXPECT_NE(c.s.ResponseInfo().find("refused"), std::string::npos) << c.s.ResponseInfo();
    EXPECT_EQ(pvtest::ReadBytes(pc / "a.txt"), "old\r\n") << step;
    int files = 0;
    for (const auto& e : fs::directory_iterator(pc)) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << step;
  }
}

TEST_F(FtpSessionTest, ADownloadIntoAFolderThatCannotBeWrittenChangesNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  pvtest::WriteBytes(server.root() / "a.txt", "a\n");
  Start();
  Client c(server);
  c.s.Pwd();
  fs::permissions(pc, fs::perms::owner_read | fs::perms::owner_exec);
  c.s.Get("a.txt", (pc / "a.txt").string());
  fs::permissions(pc, fs::perms::owner_all);
  EXPECT_EQ(c.Last(), kFtpError);
  EXPECT_FALSE(fs::exists(pc / "a.txt"));
}

}  // namespace ftpsessiontest
