// The program run without a window, as a separate process with no display
// and no Qt platform set: a headless crawl of the sample site on port 80
// of the test's private network namespace (tests/run-in-netns.sh), its
// shutdown at the end of --for and on SIGTERM, the printed search and
// status beside the real window's texts, and refused command lines.
#include <gmock/gmock.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "net/ProxyServer.h"
#include "platform/Encoding.h"
#include "store/DatabaseIO.h"
#include "store/FolderLock.h"
#include "tests/app/GuiTestSupport.h"
#include "tests/app/TinyProxy.h"
#include "tests/faults/ChildProcess.h"
#include "tests/faults/DatabaseFile.h"
#include "tools/kbsite/SiteModel.h"
#include "tools/kbsite/SiteProcess.h"
#include "tools/kbsite/SiteRevision.h"
#include "tools/kbsite/ThrowAwayCertificates.h"

namespace velt::test {
namespace {

using namespace std::chrono_literals;
using faults::ChildProcess;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr std::uint32_t kSeed = 5;
const kbsite::SiteModel kModel{kSeed};
// Another spelling of the sample site's host, so the stored URLs show
// that the crawl used the site of the command line.
const std::string kSite = "http://127.0.0.1/default.aspx?scid=kb;ja;";

struct StoredRow {
  std::string url;
  std::optional<long long> resCode;
  std::string title, description, keywords, kbParents;
};

std::map<int, StoredRow> ReadRows(const std::string& path) {
  TDatabaseJet db;
  std::string error;
  EXPECT_TRUE(db.Open("", "", path, error)) << error;
  Recordset rs;
  EXPECT_TRUE(db.OpenQuery("SELECT KBID,URL,RESCODE,TITLE,DESCRIPTION,KEYWORDS,KBPARENTS FROM VELTINDEX", rs, error))
      << error;
  std::map<int, StoredRow> rows;
  while (rs.IsAssigned() && !db.IsEmpty(rs)) {
    auto text = [&](int i) { return NullTo(db.FieldByIndex(rs, i), std::string()).AsText(); };
    const Variant code = db.FieldByIndex(rs, 2);
    rows[std::stoi(text(0))] = {text(1), code.IsNull() ? std::nullopt : std::optional(code.AsInteger()),
                                text(3),  text(4), text(5), text(6)};
    db.Next(rs);
  }
  return rows;
}

// What the table holds of a served text: code page 932's characters.
std::string AsStored(const std::string& utf8) { return Cp932ToUtf8(Utf8ToCp932(utf8)); }

void ExpectRowsAsServed(const std::map<int, StoredRow>& rows, const kbsite::SiteProcess& site,
                        const std::string& base = kSite) {
  std::set<int> served;
  for (const std::string& line : site.ServedLines()) served.insert(std::stoi(line.substr(5, 6)));
  std::set<int> stored;
  for (const auto& [number, row] : rows) {
    SCOPED_TRACE(number);
    stored.insert(number);
    const kbsite::Article article = kModel.ArticleFor(number);
    EXPECT_EQ(row.url, base + std::to_string(number));
    EXPECT_EQ(row.resCode, article.status) << "a row left claimed: its worker was not waited for";
    const bool found = article.status == 200;
    EXPECT_EQ(row.title, found ? AsStored(article.title) : "");
    EXPECT_EQ(row.description, found ? AsStored(article.description) : "");
    EXPECT_EQ(row.keywords, found ? AsStored(article.keywords) : "");
    EXPECT_EQ(row.kbParents, found ? AsStored(article.kbParents) : "");
  }
  EXPECT_EQ(stored, served);
}

class HeadlessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    program_ = Folder() + "/VeltIndexer";
    std::filesystem::copy_file(VELT_PROGRAM_PATH, program_);
  }

  std::string Folder() const { return folder_.path().toStdString(); }

  // The program with the arguments, standard error joined to its output,
  // without a display or a Qt platform, its data kept in the test's folder.
  // With `pipeTo` the output goes through that command first, and the exit
  // code is still the program's.
  std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& arguments, const std::string& pipeTo = "") {
    const std::string run = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
                            "XDG_DATA_HOME=\"$(dirname \"$0\")\" \"$0\" \"$@\" 2>&1";
    std::vector<std::string> argv = {"/bin/bash", "-c",
                                     pipeTo.empty() ? "exec " + run : run + " | " + pipeTo + "; exit ${PIPESTATUS[0]}",
                                     program_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProcess>(argv);
  }

  // The exit code once the child has ended, with all its output read.
  static int Finish(ChildProcess& child, std::chrono::milliseconds limit) {
    const int code = child.Wait(limit);
    while (child.ReadLine(1s)) {
    }
    return code;
  }

  // Output lines and exit code of a run that ends by itself.
  std::pair<std::vector<std::string>, int> Run(const std::vector<std::string>& arguments) {
    auto child = Start(arguments);
    const int code = Finish(*child, 30s);
    return {child->Lines(), code};
  }

  // The file named by the crawl's "CONNECTED:" line, read as it comes.
  static std::string AwaitDatabase(ChildProcess& crawl) {
    const std::string tag = "CONNECTED:";
    for (auto line = crawl.ReadLine(10s); line; line = crawl.ReadLine(10s)) {
      const size_t at = line->find(tag);
      if (at != std::string::npos) return line->substr(at + tag.size());
    }
    ADD_FAILURE() << "no " << tag << " line";
    return "";
  }

  // A headless crawl of the site for three seconds with the variables set
  // for it, ending with the exit code: its output lines and the rows it
  // stored. `whileRunning` sees the program once its file is open.
  std::pair<std::vector<std::string>, std::map<int, StoredRow>> Crawl(
      const std::string& site, const std::map<std::string, std::string>& variables,
      const std::vector<std::string>& more = {}, int exitCode = 0,
      const std::function<void(ChildProcess&)>& whileRunning = {}) {
    for (const auto& [name, value] : variables) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<std::string> arguments = {"--headless", "--threads", "4", "--for", "3", "--site", site};
    arguments.insert(arguments.end(), more.begin(), more.end());
    auto crawl = Start(arguments);
    for (const auto& [name, value] : variables) ::unsetenv(name.c_str());
    const std::string path = AwaitDatabase(*crawl);
    if (whileRunning) whileRunning(*crawl);
    EXPECT_EQ(Finish(*crawl, 60s), exitCode);
    auto rows = ReadRows(path);
    std::filesystem::remove(path);
    return {crawl->Lines(), rows};
  }

  // The exit code of the program run with an output pipe whose reader is
  // gone before the program starts, the signal of a broken pipe at its
  // default, and what it wrote to its standard error.
  std::pair<int, std::string> RunIntoClosedPipe(const std::vector<std::string>& arguments) {
    const std::string errors = Folder() + "/stderr.txt";
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> argv = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                     "QT_QPA_PLATFORM", "XDG_DATA_HOME=" + Folder(), program_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> raw;
    for (std::string& argument : argv) raw.push_back(argument.data());
    raw.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, raw[0], &actions, &attributes, raw.data(), environ), 0);
    ::close(ends[1]);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream written(errors);
    std::string text(std::istreambuf_iterator<char>(written), {});
    std::filesystem::remove(errors);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), text};
  }

  // The engine's side files of the file beside the program; none once a
  // run has closed it.
  std::vector<std::string> SideFiles() const {
    std::vector<std::string> left;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
      if (std::filesystem::exists(Folder() + "/VeltIndexer.mdb" + suffix)) left.push_back(suffix);
    return left;
  }

  QTemporaryDir folder_;
  std::string program_;
};

// A proxy on loopback that alone knows the site's host (TinyProxy.h).
class ProxiedRun : public HeadlessRun {
 protected:
  static constexpr int kProxyPort = 3128;

  void SetUp() override {
    if (const std::string missing = TinyProxy::Missing(); !missing.empty()) GTEST_SKIP() << missing;
    HeadlessRun::SetUp();
  }

  // The sample site on the scheme's own port, and its base URL by the host
  // that only the proxy knows (or by localhost, known here too).
  static std::pair<std::unique_ptr<kbsite::SiteProcess>, std::string> Serve(const std::string& scheme,
                                                                            const std::string& host = kProxyOnlyHost) {
    std::vector<std::string> arguments = {"--seed", std::to_string(kSeed), "--latency-ms", "50"};
    if (scheme == "https") {
      const auto tls = kbsite::TrustedTestCertificates().TlsArguments(host == kProxyOnlyHost ? "other-name" : host);
      arguments.insert(arguments.end(), tls.begin(), tls.end());
    }
    return {std::make_unique<kbsite::SiteProcess>(arguments, scheme == "https" ? 443 : 80),
            scheme + "://" + host + "/default.aspx?scid=kb;ja;"};
  }
};

TEST_F(HeadlessRun, CrawlsTheChosenSiteLogsAsTheWindowAndEndsCleanlyAfterItsTime) {
  kbsite::SiteProcess site({"--seed", std::to_string(kSeed), "--latency-ms", "200"});
  auto crawl = Start({"--headless", "--threads", "8", "--for", "11", "--site", kSite});
  const std::string path = AwaitDatabase(*crawl);
  EXPECT_EQ(Finish(*crawl, 60s), 0);
  const std::vector<std::string>& lines = crawl->Lines();

  // The window's start-up lines on a first start, with mark and time; no
  // error, and nothing but log lines.
  for (const std::string& line : lines) EXPECT_TRUE(line.starts_with("○")) << line;
  for (const std::string& text : {"CONNECTED:" + path, std::string("TABLE CREATED:VELTINDEX"),
                                  std::string("VIEW CREATED:VELTINDEXV"), std::string("THREAD CREATOR CREATED")}) {
    EXPECT_THAT(lines, ::testing::Contains(LogLine("○", text)));
  }

  // A progress line after ten seconds and one at the end; the last counts
  // what the file holds.
  std::vector<std::string> progress;
  for (const std::string& line : lines) {
    if (line.find("PROGRESS") != std::string::npos) progress.push_back(line);
  }
  ASSERT_EQ(progress.size(), 2u);
  const auto rows = ReadRows(path);
  std::map<std::string, int> byResult = {{"200", 0}, {"302", 0}, {"OTHER", 0}};
  for (const auto& [number, row] : rows) {
    const long long code = row.resCode.value_or(-1);
    ++byResult[code == 200 ? "200" : code == 302 ? "302" : "OTHER"];
  }
  for (const auto& [result, count] : byResult) {
    EXPECT_NE(progress.back().find(result + ": " + std::to_string(count) + ","), std::string::npos)
        << progress.back();
  }
  ASSERT_GT(rows.size(), 20u);
  ExpectRowsAsServed(rows, site);
  EXPECT_THAT(QDir(QString::fromStdString(std::filesystem::path(path).parent_path().string()))
                  .entryList({"!mdb*", "*-wal"}, QDir::Files),
              IsEmpty());
}

TEST_F(HeadlessRun, SigtermWaitsForTheRunningWorkersAndCompactsTheFile) {
  kbsite::SiteProcess site({"--seed", std::to_string(kSeed), "--latency-ms", "1500"});
  auto crawl = Start({"--headless", "--threads", "10", "--site", kSite});
  const std::string path = AwaitDatabase(*crawl);
  std::this_thread::sleep_for(2500ms);  // one round answered, the second in flight
  ASSERT_GT(site.ServedLines().size(), 0u);
  crawl->Signal(SIGTERM);
  EXPECT_EQ(Finish(*crawl, 60s), 0);

  const auto rows = ReadRows(path);
  EXPECT_GE(rows.size(), 20u);  // two rounds of ten
  ExpectRowsAsServed(rows, site);
  EXPECT_EQ(faults::FreePages(path), 0) << "the file is left compact";
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}

// The file on a small file system of the test's own mount namespace: it
// fills, space is given and taken again, and the run is stopped while it
// is full.
TEST_F(HeadlessRun, AFullDiskPausesTheCrawlCountsOnlyWrittenRowsAndTheCloseTellsTheTruth) {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "no private mount namespace (needs root)";
  const std::string small = Folder() + "/small";
  std::filesystem::create_directory(small);
  const auto resize = [&](std::uintmax_t bytes) {
    const int flags = std::filesystem::exists(small + "/VeltIndexer") ? MS_REMOUNT : 0;
    return ::mount("tmpfs", small.c_str(), "tmpfs", flags, ("size=" + std::to_string(bytes)).c_str()) == 0;
  };
  const auto used = [&] {
    struct statvfs figures {};
    ::statvfs(small.c_str(), &figures);
    return static_cast<std::uintmax_t>(figures.f_blocks - figures.f_bfree) * figures.f_frsize;
  };
  ASSERT_TRUE(resize(std::filesystem::file_size(program_) + (600 << 10)));
  std::filesystem::copy_file(program_, small + "/VeltIndexer");
  program_ = small + "/VeltIndexer";

  kbsite::SiteProcess site({"--seed", std::to_string(kSeed), "--latency-ms", "20"});
  auto crawl = Start({"--headless", "--threads", "4", "--site", kSite});
  const std::string path = AwaitDatabase(*crawl);
  const auto awaitLine = [&](const std::string& text) {
    for (auto line = crawl->ReadLine(30s); line; line = crawl->ReadLine(30s)) {
      if (line->find(text) != std::string::npos) return true;
    }
    return false;
  };
  ASSERT_TRUE(awaitLine("DATABASE FULL"));
  ASSERT_TRUE(resize(used() + (64 << 20)));
  ASSERT_TRUE(awaitLine("DATABASE WRITES AGAIN"));
  ASSERT_TRUE(resize(used() + (200 << 10)));
  ASSERT_TRUE(awaitLine("DATABASE FULL"));
  crawl->Signal(SIGTERM);
  const int code = Finish(*crawl, 60s);
  ASSERT_TRUE(resize(used() + (64 << 20)));  // room to read the file

  const auto& lines = crawl->Lines();
  const auto count = [&](const std::string& text) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
  };
  EXPECT_EQ(count("ROW NOT STORED: database or disk is full"), 1) << "once per cause";
  // The close says what it did, and the exit code goes with it.
  const bool whole = !std::filesystem::exists(path + "-wal");
  EXPECT_EQ(count("DATABASE COMPACTED AND CLOSED"), whole ? 1 : 0);
  EXPECT_EQ(code, whole ? 0 : 1);
  // The last progress line counts the rows that the file holds, no more.
  long long found = 0, absent = 0, other = 0;
  const std::string& progress = lines.back();
  ASSERT_EQ(std::sscanf(progress.c_str() + progress.find("PROGRESS:"), "PROGRESS: 200: %lld, 302: %lld, OTHER: %lld",
                        &found, &absent, &other),
            3)
      << progress;
  const auto rows = ReadRows(path);
  long long written = 0;
  for (const auto& [number, row] : rows) {
    if (row.resCode.value_or(0) == 0) continue;
    ++written;
    EXPECT_EQ(row.resCode, kModel.ArticleFor(number).status) << number;
  }
  EXPECT_EQ(found + absent + other, written);
  EXPECT_GT(written, 0);
  ::umount2(small.c_str(), MNT_DETACH);
}

TEST_F(HeadlessRun, ASilentSiteHoldsTheShutdownOnlyBrieflyAndItsRowsStayClaimed) {
  kbsite::SiteProcess site({"--seed", std::to_string(kSeed), "--silent", "100000-100099"});
  const auto start = std::chrono::steady_clock::now();
  auto crawl = Start({"--headless", "--threads", "3", "--for", "1", "--site", kSite});
  const std::string path = AwaitDatabase(*crawl);
  EXPECT_EQ(Finish(*crawl, 60s), 0);
  // About 7 s (the run's second and the close's grace for the fetches).
  EXPECT_LT(std::chrono::steady_clock::now() - start, 28s) << "each silent read may last 30 s";

  const auto rows = ReadRows(path);
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& [number, row] : rows) EXPECT_EQ(row.resCode, 0) << number;
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}

TEST_F(HeadlessRun, SigtermDuringALongStartUpIndexingGivesItUpAndEndsCleanly) {
  const std::string path = Folder() + "/VeltIndexer.mdb";
  MakeUnindexedArticles(path, 20000);
  auto crawl = Start({"--headless"});
  for (auto line = crawl->ReadLine(10s); line && line->find("VIEW CREATED") == std::string::npos;
       line = crawl->ReadLine(10s)) {
  }
  const auto signalled = std::chrono::steady_clock::now();
  crawl->Signal(SIGTERM);
  EXPECT_EQ(Finish(*crawl, 30s), 0);
  // Given up, not finished: the index is left for the next start. A tenth
  // of a second is what that needs; the bound leaves room for a loaded
  // machine and the sanitizers.
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, 10s);
  EXPECT_THAT(crawl->Lines(), ::testing::Not(::testing::Contains(::testing::HasSubstr("SEARCH INDEX REBUILT"))));
  EXPECT_THAT(crawl->Lines(), ::testing::Not(::testing::Contains(::testing::HasSubstr("THREAD CREATOR"))));
  EXPECT_EQ(ReadRows(path).size(), 20000u);
}

TEST_F(HeadlessRun, ACutOutputOrAClosedTerminalEndsTheRunAsAStopDoes) {
  kbsite::SiteProcess site({"--seed", std::to_string(kSeed), "--latency-ms", "200"});
  for (const bool hangUp : {false, true}) {
    SCOPED_TRACE(hangUp ? "SIGHUP" : "| head -n 1");
    auto crawl = hangUp ? Start({"--headless", "--threads", "4", "--site", kSite})
                        : Start({"--headless", "--threads", "4", "--for", "3", "--site", kSite}, "head -n 1");
    ASSERT_TRUE(crawl->ReadLine(10s));
    if (hangUp) {
      AwaitDatabase(*crawl);
      std::this_thread::sleep_for(1s);
      crawl->Signal(SIGHUP);
    }
    EXPECT_EQ(Finish(*crawl, 60s), 0);
    EXPECT_THAT(SideFiles(), IsEmpty());
    EXPECT_EQ(faults::FreePages(Folder() + "/VeltIndexer.mdb"), 0) << "the file is left compact";
    for (const auto& [number, row] : ReadRows(Folder() + "/VeltIndexer.mdb"))
      EXPECT_NE(row.resCode, 0) << number << " left claimed";
  }
}

TEST_F(HeadlessRun, ReportsWaitForACompactionAndEndWithCode1WhenTheirOutputIsGone) {
  const std::string path = Folder() + "/VeltIndexer.mdb";
  MakeUnindexedArticles(path, 10);
  std::optional<FolderLock> compaction(std::in_place, Folder(), FolderLock::Mode::Exclusive, 0ms);
  ASSERT_TRUE(compaction->Held());
  auto status = Start({"--status"});
  EXPECT_FALSE(status->ReadLine(1s)) << "the report did not wait for the compaction";
  compaction.reset();
  EXPECT_EQ(Finish(*status, 30s), 0);
  EXPECT_EQ(status->Lines().size(), 7u);

  EXPECT_EQ(RunIntoClosedPipe({"--status"}), std::make_pair(1, std::string())) << "a gone reader needs no message";
  EXPECT_THAT(SideFiles(), IsEmpty());
  EXPECT_EQ(ReadRows(path).size(), 10u);

  // The crawl's start-up makes the view that the search reads.
  const auto [code, errors] = RunIntoClosedPipe({"--headless", "--for", "1", "--site", kSite});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(errors, "");
  for (const std::vector<std::string>& report :
       {std::vector<std::string>{"--search", "%"}, {"--search", "%", "--format", "csv"}}) {
    EXPECT_EQ(RunIntoClosedPipe(report), std::make_pair(1, std::string())) << report.back();
    EXPECT_THAT(SideFiles(), IsEmpty());
  }
}

TEST_F(HeadlessRun, CrawlsOverHttpsAndARefusedCertificateLeavesRowsClaimedWithOneLogLine) {
  const auto& certificates = kbsite::TrustedTestCertificates();
  auto serve = [&](const char* server, int port) {
    std::vector<std::string> arguments = certificates.TlsArguments(server);
    arguments.insert(arguments.end(), {"--seed", std::to_string(kSeed), "--latency-ms", "100"});
    return std::make_unique<kbsite::SiteProcess>(arguments, port);
  };
  const std::string trusted = "https://localhost:8443/default.aspx?scid=kb;ja;";
  {
    auto site = serve("localhost", 8443);
    auto crawl = Start({"--headless", "--threads", "8", "--for", "3", "--site", trusted});
    const std::string path = AwaitDatabase(*crawl);
    ASSERT_EQ(Finish(*crawl, 60s), 0);
    const auto rows = ReadRows(path);
    ASSERT_GT(rows.size(), 20u);
    ExpectRowsAsServed(rows, *site, trusted);
    std::filesystem::remove(path);
  }

  auto site = serve("other-name", 443);
  auto crawl = Start({"--headless", "--threads", "5", "--for", "3", "--site", "https://localhost/kb/"});
  const std::string path = AwaitDatabase(*crawl);
  ASSERT_EQ(Finish(*crawl, 60s), 0);
  std::vector<std::string> errors;
  for (const std::string& line : crawl->Lines()) {
    if (line.starts_with("●")) errors.push_back(line);
  }
  ASSERT_EQ(errors.size(), 1u) << "ten failures in a row make one line, repeated at most once a minute";
  EXPECT_NE(errors[0].find("CERTIFICATE"), std::string::npos) << errors[0];
  const auto rows = ReadRows(path);
  ASSERT_GE(rows.size(), 10u);
  for (const auto& [number, row] : rows) EXPECT_EQ(row.resCode, 0) << number;
}

// An unusable all_proxy beside the scheme's own usable proxy is not in
// the way; a password on the command line leaves the process list at once.
TEST_F(ProxiedRun, CrawlsOverHttpAndHttpsThroughAProxyThatAloneKnowsTheSiteWithThePasswordOfItsUrl) {
  TinyProxy proxy(kProxyPort, Folder(), "alice s3cret");
  // Percent-encoded, as a password with reserved characters must be.
  const std::string proxyUrl = "http://alice:s%33cret@127.0.0.1:" + std::to_string(kProxyPort);
  const std::string unusable = "ftp://bob:0ther@127.0.0.1:21";
  const struct {
    const char* scheme;
    std::map<std::string, std::string> variables;
    std::vector<std::string> arguments;
  } runs[] = {
      {"http", {{"http_proxy", proxyUrl}, {"all_proxy", unusable}}, {}},
      {"https", {{"HTTPS_PROXY", proxyUrl}}, {}},
      {"http", {{"all_proxy", unusable}}, {"--proxy", proxyUrl}},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(std::string(run.scheme) + " " + ::testing::PrintToString(run.arguments));
    const auto [site, base] = Serve(run.scheme);
    std::string commandLine;
    const auto [lines, rows] = Crawl(base, run.variables, run.arguments, 0, [&](ChildProcess& crawl) {
      std::ifstream cmdline("/proc/" + std::to_string(crawl.Pid()) + "/cmdline");
      commandLine.assign(std::istreambuf_iterator<char>(cmdline), {});
    });
    ASSERT_GT(rows.size(), 20u);
    ExpectRowsAsServed(rows, *site, base);
    EXPECT_THAT(lines, Contains(HasSubstr("http://****@127.0.0.1:" + std::to_string(kProxyPort))));
    for (const std::string& line : lines) {
      EXPECT_THAT(line, Not(HasSubstr("cret"))) << "a password in the log";
      EXPECT_THAT(line, Not(HasSubstr("alice"))) << "a user in the log";
    }
    if (!run.arguments.empty()) {
      EXPECT_THAT(commandLine, HasSubstr("@127.0.0.1:" + std::to_string(kProxyPort)));
      EXPECT_THAT(commandLine, Not(HasSubstr("cret")));
      EXPECT_THAT(commandLine, Not(HasSubstr("alice")));
    }
  }
}

TEST_F(ProxiedRun, AWrongPasswordEndsTheRunWithCode1AndOneLineThatNamesTheProxyAndNoPassword) {
  TinyProxy proxy(kProxyPort, Folder(), "alice s3cret");
  for (const std::string scheme : {"http", "https"}) {
    SCOPED_TRACE(scheme);
    const auto [lines, rows] =
        Crawl(Serve(scheme).second, {{"all_proxy", "http://alice:wr0ng@127.0.0.1:3128"}}, {}, 1);
    std::vector<std::string> errors;
    for (const std::string& line : lines) {
      EXPECT_THAT(line, Not(HasSubstr("wr0ng")));
      if (line.starts_with("●")) errors.push_back(line);
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("[127.0.0.1:3128] PROXY REFUSED: HTTP/1.0 40"));
    // Only the four fetches that met the refusal together: none after it.
    ASSERT_GE(rows.size(), 1u);
    EXPECT_LE(rows.size(), 4u);
    for (const auto& [number, row] : rows) EXPECT_EQ(row.resCode, 0) << number;
  }
}

TEST_F(ProxiedRun, CrawlsOverHttpAndHttpsThroughASocks5ProxyThatLooksUpTheSiteOrIsGivenItsAddress) {
  if (const std::string missing = SocksProxy::Missing(); !missing.empty()) GTEST_SKIP() << missing;
  // socks5h reaches the host that only the proxy knows; socks5 gives the
  // proxy the address looked up here.
  const struct {
    const char* scheme;
    const char* host;
    const char* proxyUrl;
    const char* logged;
  } cases[] = {
      {"http", kProxyOnlyHost, "socks5h://127.0.0.1:1081", "socks5h://127.0.0.1:1081"},
      {"https", kProxyOnlyHost, "socks5h://alice:s%33cret@127.0.0.1:1082", "socks5h://****@127.0.0.1:1082"},
      {"http", "localhost", "socks5://alice:s%33cret@127.0.0.1:1083", "socks5://****@127.0.0.1:1083"},
      {"https", "localhost", "socks5://127.0.0.1:1084", "socks5://127.0.0.1:1084"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proxyUrl);
    ProxyServer server;
    ASSERT_EQ(ParseProxyUrl(c.proxyUrl, server), "");
    SocksProxy proxy(server.port, Folder(), server.user, server.password);
    const auto [site, base] = Serve(c.scheme, c.host);
    const auto [lines, rows] = Crawl(base, {{"all_proxy", c.proxyUrl}});
    ASSERT_GT(rows.size(), 20u) << ::testing::PrintToString(lines);
    ExpectRowsAsServed(rows, *site, base);
    EXPECT_THAT(lines, Contains(HasSubstr(c.logged)));
    for (const std::string& line : lines) EXPECT_THAT(line, Not(HasSubstr("cret"))) << "a password in the log";
  }
}

TEST_F(ProxiedRun, APacScriptOfTheEnvironmentOrTheDesktopSettingsNamesProxiesTriedInOrder) {
  if (const std::string missing = FileServer::Missing(); !missing.empty()) GTEST_SKIP() << missing;
  const std::string served = Folder() + "/served";
  std::filesystem::create_directories(served);
  // The first proxy is dead; the second alone knows the site's host.
  std::ofstream(served + "/proxy.pac")
      << "function FindProxyForURL(url, host) { return \"PROXY 127.0.0.1:9; PROXY 127.0.0.1:3128; DIRECT\"; }\n";
  FileServer files(8080, served);
  TinyProxy proxy(kProxyPort, Folder());
  const std::string pacUrl = "http://127.0.0.1:8080/proxy.pac";
  // A GNOME session's settings, kept in a file of the test's own.
  const std::string settings = Folder() + "/config";
  std::filesystem::create_directories(settings + "/glib-2.0/settings");
  std::ofstream(settings + "/glib-2.0/settings/keyfile")
      << "[system/proxy]\nmode='auto'\nautoconfig-url='" << pacUrl << "'\n";
  const std::map<std::string, std::string> gnome = {
      {"DESKTOP_SESSION", "gnome"}, {"GSETTINGS_BACKEND", "keyfile"}, {"XDG_CONFIG_HOME", settings}};
  const std::string list = ": http://127.0.0.1:9, THEN http://127.0.0.1:3128, THEN DIRECT";
  const struct {
    const char* scheme;
    std::map<std::string, std::string> variables;
    std::string logged;
  } cases[] = {
      {"http", {{"http_proxy", "pac+" + pacUrl}}, "PROXY FROM THE PAC SCRIPT " + pacUrl + list},
      {"https", {{"http_proxy", "pac+" + pacUrl}}, "PROXY FROM THE PAC SCRIPT " + pacUrl + list},
      {"http", gnome, "PROXY FROM THE DESKTOP SETTINGS" + list},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    const auto [site, base] = Serve(c.scheme);
    const auto [lines, rows] = Crawl(base, c.variables);
    ASSERT_GT(rows.size(), 20u) << ::testing::PrintToString(lines);
    ExpectRowsAsServed(rows, *site, base);
    EXPECT_THAT(lines, Contains(HasSubstr(c.logged)));
    std::vector<std::string> moves;
    for (const std::string& line : lines) {
      if (line.find("CANNOT BE REACHED") != std::string::npos) moves.push_back(line);
    }
    ASSERT_EQ(moves.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_THAT(moves[0], HasSubstr("PROXY http://127.0.0.1:9 CANNOT BE REACHED"));
    EXPECT_THAT(moves[0], HasSubstr("NOW USING http://127.0.0.1:3128"));
  }

  // A script that cannot be fetched leaves the crawl direct, saying so.
  const auto [site, base] = Serve("http", "localhost");
  const auto [lines, rows] = Crawl(base, {{"http_proxy", "pac+http://127.0.0.1:8080/missing.pac"}});
  ASSERT_GT(rows.size(), 20u) << ::testing::PrintToString(lines);
  EXPECT_THAT(lines, Contains(HasSubstr("NO PROXY FROM THE PAC SCRIPT http://127.0.0.1:8080/missing.pac (IT SAYS DIRECT, "
                                        "OR IT COULD NOT BE FETCHED OR RUN)")));
}

TEST_F(HeadlessRun, TheWindowOpensWithASocksProxyInTheEnvironment) {
  ChildProcess window({"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", "all_proxy=socks5h://127.0.0.1:1080",
                       "XDG_DATA_HOME=" + Folder(), program_});
  // The window opens its database as it is made.
  const std::string database = Folder() + "/VeltIndexer.mdb";
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (!std::filesystem::exists(database) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(std::filesystem::exists(database)) << "the window did not open";
  EXPECT_EQ(window.Wait(1s), -1) << "the program ended instead of showing its window";
}

TEST_F(HeadlessRun, NoProxyAndProxyDirectSendTheCrawlPastTheEnvironmentsProxy) {
  // Nothing listens on port 9: a fetch through that proxy would fail.
  const std::pair<std::map<std::string, std::string>, std::vector<std::string>> direct[] = {
      {{{"http_proxy", "http://127.0.0.1:9"}, {"NO_PROXY", "kb.example.test, 127.0.0.1:80"}}, {}},
      {{{"http_proxy", "http://127.0.0.1:9"}}, {"--proxy", "direct"}},
  };
  for (const auto& [variables, arguments] : direct) {
    // A site of its own for each run: what it served is what that run saw.
    kbsite::SiteProcess site({"--seed", std::to_string(kSeed), "--latency-ms", "50"});
    const auto [lines, rows] = Crawl(kSite, variables, arguments);
    ASSERT_GT(rows.size(), 20u) << ::testing::PrintToString(lines);
    ExpectRowsAsServed(rows, site);
  }
}

TEST_F(HeadlessRun, SearchAndStatusPrintWhatTheWindowShows) {
  std::string path;
  {
    kbsite::SiteProcess site({"--seed", std::to_string(kSeed)});
    auto crawl = Start({"--headless", "--threads", "10", "--for", "2"});
    path = AwaitDatabase(*crawl);
    ASSERT_EQ(Finish(*crawl, 30s), 0);
  }
  const std::string terms = "%Setup%　%ネットワーク%";  // a full-width space between
  const auto [searched, searchCode] = Run({"--search", terms});
  const auto [failed, failedCode] = Run({"--search", "%[%"});
  const auto [status, statusCode] = Run({"--status"});

  MessageBoxRecorder boxes;
  TMainForm window(path, ArticleBaseUrl);
  ASSERT_TRUE(ShowAndAwaitStartup(window));
  auto& edit = *window.findChild<QLineEdit*>("EditWord");
  auto& search = *window.findChild<QPushButton*>("BtnSearch");
  edit.setText(QString::fromStdString(terms));
  search.click();
  const auto hits = MemoLines(*window.findChild<QPlainTextEdit*>("MemResult"));
  EXPECT_EQ(searchCode, 0);
  EXPECT_EQ(searched, hits);
  ASSERT_GT(hits.size(), 4u) << "the terms should find articles";

  edit.setText("%[%");
  search.click();
  EXPECT_EQ(failedCode, 1);
  EXPECT_EQ(failed, MemoLines(*window.findChild<QPlainTextEdit*>("MemErr")));

  window.findChild<QPushButton*>("BtnStatus")->click();
  ASSERT_EQ(boxes.Requests().size(), 1u);
  std::string shown = boxes.Requests()[0].text;
  std::erase(shown, '\r');
  std::string printed;
  for (const std::string& line : status) printed += line + "\n";
  EXPECT_EQ(statusCode, 0);
  EXPECT_EQ(printed, shown);
}

class RefreshRun : public HeadlessRun {
 protected:
  // A first crawl of the site into the file, paced to at most 300 rows, so
  // that the refresh below has time for all of them on a loaded machine;
  // the rows it stored.
  std::map<int, StoredRow> FirstCrawl() {
    kbsite::SiteProcess site({"--seed", std::to_string(kSeed)});
    EXPECT_EQ(Run({"--headless", "--threads", "10", "--max-rate", "100", "--for", "3", "--site", kSite,
                   "--database", file_}).second,
              0);
    auto rows = ReadRows(file_);
    std::erase_if(rows, [](const auto& entry) { return !entry.second.resCode; });  // left to fetch
    EXPECT_GT(rows.size(), 100u);
    return rows;
  }

  // A refresh of the file against the site started with the arguments:
  // the run's lines, and by number what the site answered ("normal",
  // "not-modified").
  std::pair<std::vector<std::string>, std::map<int, std::string>> Refresh(const std::vector<std::string>& siteArguments) {
    std::vector<std::string> arguments = {"--seed", std::to_string(kSeed)};
    arguments.insert(arguments.end(), siteArguments.begin(), siteArguments.end());
    kbsite::SiteProcess site(arguments);
    const auto [lines, code] =
        Run({"--headless", "--threads", "10", "--for", "10", "--refresh", "0", "--site", kSite, "--database", file_});
    EXPECT_EQ(code, 0);
    std::map<int, std::string> answers;
    for (const std::string& line : site.ServedLines()) {
      const size_t at = line.find("answer=") + 7;
      answers[std::stoi(line.substr(5, 6))] = line.substr(at, line.find('\t', at) - at);
    }
    return {lines, answers};
  }

  const std::string file_ = Folder() + "/refresh.mdb";
};

TEST_F(RefreshRun, ARefreshBringsEveryChangeIntoTheIndexAndAsksForUnchangedPagesOnlyWhetherTheyChanged) {
  const auto before = FirstCrawl();
  const auto [lines, answers] = Refresh({"--revision", "2"});
  const auto after = ReadRows(file_);
  int changes = 0;
  for (const auto& [number, row] : before) {
    SCOPED_TRACE(number);
    const kbsite::Article now = kbsite::RevisedArticle(kModel, number, 2);
    ASSERT_TRUE(after.contains(number));
    EXPECT_EQ(after.at(number).resCode, now.status);
    EXPECT_EQ(after.at(number).title, now.status == 200 ? AsStored(now.title) : "");
    const bool changed = kbsite::ChangedInRevision(kModel, number, 2);
    changes += changed;
    if (*row.resCode == 200 && !changed) {
      EXPECT_EQ(answers.at(number), "not-modified");
    }
  }
  EXPECT_GT(changes, 5) << "the revision should change some of the first crawl's articles";
  ASSERT_FALSE(lines.empty());
  EXPECT_THAT(lines.back(), AllOf(HasSubstr("REFRESHED:"), Not(HasSubstr(", 0 WITHDRAWN"))));
}

TEST_F(RefreshRun, ASiteThatAnswers404ForEverythingDuringARefreshChangesNoStoredRow) {
  const auto before = FirstCrawl();
  const auto [lines, answers] = Refresh({"--every-status", "404"});
  int paused = 0;
  for (const std::string& line : lines) paused += line.find("REFRESH PAUSED") != std::string::npos;
  EXPECT_EQ(paused, 1);
  EXPECT_GE(answers.size(), 20u);
  const auto after = ReadRows(file_);
  for (const auto& [number, row] : before) {
    SCOPED_TRACE(number);
    EXPECT_EQ(after.at(number).resCode, row.resCode);
    EXPECT_EQ(after.at(number).title, row.title);
    EXPECT_EQ(after.at(number).description, row.description);
  }
}

TEST_F(HeadlessRun, TwoSitesKeptInTwoFilesSearchApartAndACrawlOfAnotherHostIntoAFileIsRefused) {
  const std::string other = "http://localhost:8081/default.aspx?scid=kb;ja;";
  const std::string fileA = Folder() + "/a.mdb";
  const std::string fileB = Folder() + "/b.mdb";
  {
    kbsite::SiteProcess siteA({"--seed", std::to_string(kSeed)});
    kbsite::SiteProcess siteB({"--seed", std::to_string(kSeed + 1)}, 8081);
    EXPECT_EQ(Run({"--headless", "--threads", "5", "--for", "2", "--site", kSite, "--database", fileA}).second, 0);
    EXPECT_EQ(Run({"--headless", "--threads", "5", "--for", "2", "--site", other, "--database", fileB}).second, 0);
  }
  const auto rowsA = ReadRows(fileA);
  ASSERT_GT(rowsA.size(), 5u);
  for (const auto& [file, site] : {std::pair{fileA, kSite}, std::pair{fileB, other}}) {
    const auto [hits, code] = Run({"--search", "%", "--format", "csv", "--database", file});
    EXPECT_EQ(code, 0);
    ASSERT_GT(hits.size(), 2u) << file;
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_THAT(hits[i], HasSubstr("," + site)) << file;
  }

  // Another host's crawl into the first file: refused before any fetch.
  kbsite::SiteProcess siteB({"--seed", std::to_string(kSeed + 1)}, 8081);
  const auto [refusal, refusedCode] =
      Run({"--headless", "--for", "2", "--site", other, "--database", fileA});
  EXPECT_EQ(refusedCode, 2);
  EXPECT_THAT(refusal, Contains(AllOf(HasSubstr("127.0.0.1"), HasSubstr("localhost"), HasSubstr("--database"))));
  EXPECT_THAT(siteB.ServedLines(), IsEmpty());
  const auto after = ReadRows(fileA);
  ASSERT_EQ(after.size(), rowsA.size());
  for (const auto& [number, row] : rowsA) {
    EXPECT_EQ(after.at(number).url, row.url);
    EXPECT_EQ(after.at(number).resCode, row.resCode);
    EXPECT_EQ(after.at(number).title, row.title);
  }
}

TEST_F(HeadlessRun, RefusedCommandLinesEndWithCode2BeforeAnythingOpens) {
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--frob"}, "--frob"},
      {{"--headless", "--threads", "31"}, "--threads"},
      {{"--threads", "5"}, "--threads"},
      {{"--site", "ftp://localhost/kb/"}, "--site"},
      {{"--headless", "--site", "http://localhost/" + std::string(90, 'x')}, "--site"},
      {{"--headless", "--proxy", "socks4://127.0.0.1:1080"}, "--proxy"},
  };
  for (const auto& [arguments, named] : refused) {
    const auto [lines, code] = Run(arguments);
    EXPECT_EQ(code, 2) << named;
    ASSERT_FALSE(lines.empty()) << named;
    EXPECT_NE(lines.front().find(named), std::string::npos) << lines.front();
  }
  ::setenv("all_proxy", "socks4://127.0.0.1:1080", 1);
  const auto [proxyLines, proxyCode] = Run({"--headless"});
  ::unsetenv("all_proxy");
  EXPECT_EQ(proxyCode, 2);
  EXPECT_THAT(proxyLines, Contains(HasSubstr("all_proxy")));
  EXPECT_THAT(QDir(QString::fromStdString(Folder())).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              ::testing::ElementsAre("VeltIndexer"))
      << "nothing may have been opened";

  const auto [help, helpCode] = Run({"--help"});
  EXPECT_EQ(helpCode, 0);
  std::string text;
  for (const std::string& line : help) text += line + "\n";
  for (const char* option : {"--site", "--headless", "--threads", "--retry-302", "--for", "--search", "--status"}) {
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace velt::test
