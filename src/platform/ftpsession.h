#pragma once
// One FTP connection of the file-transfer window, over libcurl.
//
// Layer notes:
//  - A command runs to its end before the call returns (libcurl is used
//    synchronously). While it runs, the session reports numbered states
//    through StateChanged (the table below) and lets the window's pending
//    events run through Pump, so the status line moves and a Cancel can be
//    clicked. A command started while another one runs (from such an event)
//    sends nothing and returns kFtpStillExecuting.
//  - A command ends with state 12 (completed) or state 11 (failed; then
//    ResponseCode and ResponseInfo tell why). A refused log-in is state 11
//    with code kFtpLoginRefused.
//  - Names never become part of a command text the caller builds: every
//    command takes its names as separate arguments. Folder and file names
//    travel in the URL, each path piece percent-encoded; the few commands
//    that must name a file in an FTP command line (delete, make folder,
//    rename) name it by its absolute path. A name holding CR, LF or NUL is
//    refused before anything is sent; so is a file name that is not a plain
//    name (holding "/", or "." or "..").
//  - The current server folder is the session's own (from the server's PWD
//    answers); every request names its folder absolutely, so it never depends
//    on where an earlier command left the connection.
//  - A download is written to a scratch file beside its target and moved
//    over the target only when it is complete: a failed or cut download
//    leaves the old file whole.
//  - The request time-out bounds every wait for the server: connecting, each
//    reply, and a transfer that moves nothing for that long.
//  - The password goes to the server and nowhere else: it is never part of a
//    URL, a message or a reply text.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/fileops.h"  // OldVersion

// A command started while the previous one still runs.
inline constexpr int kFtpStillExecuting = 35764;
// The server refused the log-in.
inline constexpr int kFtpLoginRefused = 12031;

// The states a command reports, in the order they can come.
enum FtpState : int {
  kFtpNone = 0,
  kFtpResolving = 1,
  kFtpResolved = 2,
  kFtpConnecting = 3,
  kFtpConnected = 4,
  kFtpRequesting = 5,
  kFtpRequestSent = 6,
  kFtpReceiving = 7,
  kFtpResponseReceived = 8,
  kFtpDisconnecting = 9,
  kFtpDisconnected = 10,
  kFtpError = 11,
  kFtpCompleted = 12,
};

class FtpSession {
 public:
  FtpSession();
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  // --- Set before the first command ------------------------------------------
  // "FTP://host" or "ftp://host:port" (the scheme in any case); a folder
  // after the host is not used.
  std::string URL;
  std::string UserName;
  std::string Password;
  int RequestTimeout = 30;  // seconds; 0 or less counts 30
  std::function<void(int state)> StateChanged;
  // Lets pending window events run; called often while a command waits.
  std::function<void()> Pump;

  // --- Commands: 0 when the command ran (its end was state 12 or 11), else
  // kFtpStillExecuting (nothing sent). ----------------------------------------
  // The current server folder; the answer is ResponseData().
  int Pwd();
  // The current folder's listing; ResponseData() holds one name a line, each
  // line ended by CR LF, folder names ending in "/", sorted by name ("." and
  // ".." left out, names the session would refuse left out too).
  int Dir();
  // Changes the current folder: ".." (the parent), an absolute path or one
  // relative to the current folder.
  int Cd(const std::string& folder);
  // Fetches the file `remote` of the current folder into `localPath`; an
  // existing local file is replaced only by the complete download, its old
  // version going where `old` says.
  int Get(const std::string& remote, const std::string& localPath,
          OldVersion old = OldVersion::ToRecycleBin);
  // Stores the local file under the name `remote` in the current folder.
  // The file goes up under a scratch name of its own (ServerScratchName)
  // and takes the name `remote` only once it is whole on the server: a
  // transfer cut short (a dropped connection, a server that went down, a
  // cancel) leaves the server's old file whole. The old file is never
  // removed before the new one stands at its name: a server that will not
  // rename over a file has the old one moved aside first (and put back when
  // the upload still cannot take the name); a server that refuses the
  // rename keeps its old file, and the message says where the upload is.
  int Send(const std::string& localPath, const std::string& remote);
  // Deletes the file `name` of the current folder; a name ending in "/" is a
  // folder, which the server removes when it is empty.
  int Delete(const std::string& name);
  int MkDir(const std::string& name);
  int Rename(const std::string& oldName, const std::string& newName);
  // Ends the connection (states 9 and 10); never fails, never waits for the
  // server's answer.
  void Close();

  bool StillExecuting() const { return busy_; }
  // Asks the running command to stop; it then ends with state 11.
  void Cancel() { cancel_ = true; }

  // After state 11: a code (kFtpLoginRefused, the server's reply code, or
  // the transfer library's error number) and a text for the user.
  int ResponseCode() const { return responseCode_; }
  const std::string& ResponseInfo() const { return responseInfo_; }
  // After state 12: the folder of Pwd, the listing of Dir, else empty.
  const std::string& ResponseData() const { return data_; }
  // The current server folder as the server last named it ("" before the
  // first Pwd).
  const std::string& CurrentFolder() const { return folder_; }
  // True while a connection made by a command is open.
  bool Connected() const { return connected_; }

 private:
  struct Request;
  // True when the request succeeded; a failure has been reported (state 11).
  bool Run(Request& request);
  // Run with no state reported (a failure's code and text are kept).
  bool RunQuietly(Request& request);
  // Renames the whole upload `scratch` over `remote`; true on success, else
  // the failure has been reported, naming the scratch file (left as it is,
  // with the whole upload) so that the user can recover it.
  bool RenameUploadOver(const std::string& scratch, const std::string& remote);
  void Report(int state);
  void Fail(int code, const std::string& info);

  void* curl_ = nullptr;
  bool busy_ = false;
  bool cancel_ = false;
  bool connected_ = false;
  bool mlsd_ = true;  // the server understands MLSD
  int responseCode_ = 0;
  std::string responseInfo_;
  std::string data_;
  std::string folder_;
};

// --- Pieces of the session, exposed for their tests -------------------------

// The scratch name an upload to `remote` goes to first: ".<remote>.<8 hex
// digits>.part", fresh at every call.
std::string ServerScratchName(const std::string& remote);

// A name the session accepts for a file or folder of the current folder:
// not empty, not "." or "..", no "/", no CR, LF or NUL.
bool IsPlainFtpName(const std::string& name);

// The folder a Cd lands in, from the current absolute folder: "" when the
// target holds CR, LF or NUL. "..", "." and empty pieces are resolved here.
std::string ResolveFtpFolder(const std::string& current, const std::string& target);

// "/" + each piece percent-encoded, joined by "/", ending in "/": the URL path
// of an absolute folder ("/%2F/pub/data/" style for libcurl).
std::string FtpFolderUrlPath(const std::string& absoluteFolder);

// The folder named in a 257 reply ("257 \"/a \"\"b\"\"\" is current"): the
// text between the first quote and its closing quote, doubled quotes
// undone; "" when the line has none.
std::string ParsePwdReply(const std::string& line);

// The listing text (one name a line, CR LF, folders ending in "/", sorted
// by name without regard to case) of an
// MLSD reply or of a LIST reply in Unix ("drwxr-xr-x ... name") or DOS
// ("12-31-26  09:47PM  <DIR>  name") form. Lines it cannot read, "." and
// "..", and names IsPlainFtpName refuses are left out.
std::string ListingFromMlsd(const std::string& reply);
std::string ListingFromList(const std::string& reply);
