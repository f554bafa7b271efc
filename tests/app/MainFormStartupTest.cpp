// The window's life: the log of the first and later starts, failures to
// open the database, the one-shot start-up and the wait for workers.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <thread>

#include "about/MessageBox.h"
#include "app/UpDown.h"
#include "crawler/CrawlerHost.h"
#include "net/ProxyChoice.h"
#include "platform/MainThread.h"
#include "store/DatabaseIO.h"
#include "store/IndexTable.h"
#include "store/provider/Connection.h"
#include "store/provider/SearchIndex.h"
#include "store/provider/SqliteCalls.h"
#include "tests/app/GuiTestSupport.h"

namespace velt::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::SizeIs;

const std::string kResetLine = std::string("DELETE JUNK RECORDS:") + SqlResetClaimedRows;

// Runs statements on the database file outside of any window.
void ExecOnFile(const std::string& path, const std::vector<std::string>& statements) {
  TDatabaseJet db;
  std::string error;
  ASSERT_TRUE(db.Open("", "", path, error)) << error;
  for (const std::string& sql : statements) ASSERT_TRUE(db.ExecSQL(sql, error)) << error;
}

// The log of a successful start whose upkeep created the named objects.
std::vector<::testing::Matcher<std::string>> SuccessfulStart(const std::string& path,
                                                             const std::vector<std::string>& creations) {
  std::vector<std::string> texts = {"CONNECTED:" + path};
  texts.insert(texts.end(), creations.begin(), creations.end());
  texts.insert(texts.end(), {"SYNC NULLABLE AND ALLOWZEROLENGTH:VELTINDEX", kResetLine, "THREAD CREATOR CREATED"});
  std::vector<::testing::Matcher<std::string>> lines;
  for (const std::string& text : texts) lines.push_back(LogLine("○", text));
  return lines;
}

void StartAndClose(const std::string& path) {
  MessageBoxRecorder boxes;
  TMainForm form(path, ArticleBaseUrl);
  ASSERT_TRUE(ShowAndAwaitStartup(form));
}

TEST(MainFormStartup, FirstStartCreatesTableAndViewThenLaterStartsOnlyCheck) {
  TempDatabase db;
  MessageBoxRecorder boxes;
  {
    TMainForm form(db.Path(), ArticleBaseUrl);
    ASSERT_TRUE(ShowAndAwaitStartup(form));
    EXPECT_THAT(LoggedLines(form), ElementsAreArray(SuccessfulStart(
                                       db.Path(), {"TABLE CREATED:VELTINDEX", "VIEW CREATED:VELTINDEXV"})));
  }
  {
    TMainForm form(db.Path(), ArticleBaseUrl);
    ASSERT_TRUE(ShowAndAwaitStartup(form));
    EXPECT_THAT(LoggedLines(form), ElementsAreArray(SuccessfulStart(db.Path(), {})));
  }
  EXPECT_THAT(boxes.Requests(), IsEmpty());
}

// An environment proxy of a scheme we do not speak, for the site's own
// scheme: the window opens, says so in a box and in its log, and starts
// no crawl.
TEST(MainFormStartup, AnUnusableEnvironmentProxyForTheSiteIsShownInABoxAndNoCrawlStarts) {
  TempDatabase db;
  auto routes = std::make_shared<ProxyRoutes>();
  const auto environment = [](const std::string& name) -> std::optional<std::string> {
    if (name == "all_proxy") return "socks4://user:secret@127.0.0.1:1080";
    return std::nullopt;
  };
  ASSERT_EQ(ChooseProxyRoutes("", environment, *routes), "");
  MessageBoxRecorder boxes;
  TMainForm form(db.Path(), ArticleBaseUrl, routes);
  ASSERT_TRUE(ShowAndAwaitStartup(form));
  EXPECT_TRUE(form.isVisible());

  ASSERT_THAT(boxes.Requests(), SizeIs(1));
  const auto& box = boxes.Requests()[0];
  EXPECT_THAT(box.text, ::testing::StartsWith("環境変数で指定されたプロキシを使用できない"));
  EXPECT_THAT(box.text, ::testing::HasSubstr("all_proxy"));
  EXPECT_EQ(box.flags & 0xF0u, unsigned{MbIconStop});
  const std::vector<std::string> lines = LoggedLines(form);
  ASSERT_FALSE(lines.empty());
  EXPECT_THAT(lines.back(), ::testing::StartsWith("●"));
  EXPECT_THAT(lines.back(), ::testing::HasSubstr("all_proxy"));
  for (const std::string& line : lines) {
    EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("THREAD CREATOR CREATED")));
    EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("secret")));
  }
}

// A file of an earlier version holds a search index folded by other
// rules: the first start renews it (one log line), and the search then
// finds every spelling; later starts leave it alone.
TEST(MainFormStartup, AnIndexOfAnEarlierVersionIsRebuiltOnceAtStartUp) {
  TempDatabase db;
  StartAndClose(db.Path());
  {
    TDatabaseJet session;
    std::string error;
    ASSERT_TRUE(session.Open("", "", db.Path(), error)) << error;
    for (const char* title : {"ｶﾞｲﾄﾞ", "がいど", "カイト"}) {
      static int kbid = 100000;
      const std::string number = std::to_string(++kbid);
      ASSERT_TRUE(session.ExecSQL(BuildClaimInsertSql(number, "u"), error)) << error;
      ASSERT_TRUE(session.ExecSQL(BuildRowUpdateSql(200, title, "", "", "", "1", "2", number), error)) << error;
    }
    provider::ExecEngineSql(session.Connection->Handle(), "UPDATE __velt_search_relations SET text_version=1");
  }
  MessageBoxRecorder boxes;
  {
    TMainForm form(db.Path(), ArticleBaseUrl);
    ASSERT_TRUE(ShowAndAwaitStartup(form));
    EXPECT_THAT(LoggedLines(form),
                ElementsAreArray(SuccessfulStart(db.Path(), {"SEARCH INDEX REBUILT:VELTINDEX"})));
    form.findChild<QLineEdit*>(QStringLiteral("EditWord"))->setText(QStringLiteral("%ガイド%"));
    form.findChild<QPushButton*>(QStringLiteral("BtnSearch"))->click();
    EXPECT_THAT(MemoLines(*form.findChild<QPlainTextEdit*>(QStringLiteral("MemResult"))),
                ::testing::Contains(std::string("[2 件] ヒットしました。")));
  }
  TMainForm form(db.Path(), ArticleBaseUrl);
  ASSERT_TRUE(ShowAndAwaitStartup(form));
  EXPECT_THAT(LoggedLines(form), ElementsAreArray(SuccessfulStart(db.Path(), {})));
}

// Both ways of finding the table present and the view missing: the only
// creation is the view's, and the reopen after it leaves a working session.
// A table made without the program has its rows indexed for the search.
struct ViewOnlyCase {
  const char* name;
  void (*prepare)(const std::string& path);
  std::vector<std::string> lines;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ViewOnlyCase& c, std::ostream* os) { *os << c.name; }

class MainFormViewOnly : public ::testing::TestWithParam<ViewOnlyCase> {};

TEST_P(MainFormViewOnly, CreatesTheViewAloneAndResetsClaimedRows) {
  TempDatabase db;
  GetParam().prepare(db.Path());
  ExecOnFile(db.Path(), {"INSERT INTO VELTINDEX(KBID,URL,RESCODE) VALUES(\"100000\",\"u\",0)"});

  MessageBoxRecorder boxes;
  TMainForm form(db.Path(), ArticleBaseUrl);
  ASSERT_TRUE(ShowAndAwaitStartup(form));
  EXPECT_THAT(LoggedLines(form), ElementsAreArray(SuccessfulStart(db.Path(), GetParam().lines)));
  EXPECT_THAT(boxes.Requests(), IsEmpty());
  CriticalSectionGuard hold(DatabaseLock);
  Recordset rs;
  std::string error;
  ASSERT_TRUE(Database->OpenQuery("SELECT RESCODE FROM VELTINDEX", rs, error)) << error;
  EXPECT_TRUE(Database->FieldByIndex(rs, 0).IsNull());
  Database->CloseQuery(rs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainFormViewOnly,
    ::testing::Values(ViewOnlyCase{"TableNamedInOtherLetterCase",
                                   [](const std::string& path) {
                                     std::string create = SqlCreateIndexTable;
                                     create.replace(create.find("VELTINDEX ("), 9, "veltindex");
                                     ExecOnFile(path, {create});
                                   },
                                   {"VIEW CREATED:VELTINDEXV", "SEARCH INDEX REBUILT:VELTINDEX"}},
                      ViewOnlyCase{"ViewDeleted",
                                   [](const std::string& path) {
                                     StartAndClose(path);
                                     ExecOnFile(path, {"DROP VIEW VELTINDEXV"});
                                   },
                                   {"VIEW CREATED:VELTINDEXV"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnopenableCase {
  const char* name;
  void (*prepare)(const TempDatabase&, std::string& path);
};
void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.name; }

class MainFormUnopenable : public ::testing::TestWithParam<UnopenableCase> {};

TEST_P(MainFormUnopenable, LogsTheErrorShowsTheFatalBoxAndStaysUsable) {
  TempDatabase db;
  std::string path;
  GetParam().prepare(db, path);
  MessageBoxRecorder boxes;
  TMainForm form(path, ArticleBaseUrl);
  ASSERT_TRUE(ShowAndAwaitStartup(form));

  const std::vector<std::string> lines = LoggedLines(form);
  ASSERT_THAT(lines, SizeIs(2));
  EXPECT_THAT(lines[0], ::testing::StartsWith("●"));
  EXPECT_THAT(lines[1], LogLine("●", "DATABASE NOT CONNECTED: THE INDEX TABLE CANNOT BE CHECKED."));
  ASSERT_THAT(boxes.Requests(), SizeIs(2));
  for (const auto& box : boxes.Requests()) {
    EXPECT_EQ(box.text, "SORRY, FATAL ERROR OCCURED.");
    EXPECT_EQ(box.flags & 0xF0u, unsigned{MbIconStop});
  }

  auto* tabs = form.findChild<QTabWidget*>("PageControl1");
  tabs->setCurrentIndex(1);
  form.findChild<TUpDown*>("UpdnThreadCount")->findChildren<QToolButton*>().first()->click();
  QApplication::processEvents();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.findChild<QLineEdit*>("EditThreadCount")->text(), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainFormUnopenable,
    ::testing::Values(
        UnopenableCase{"MissingFolder",
                       [](const TempDatabase& db, std::string& path) { path = db.Folder() + "/none/x.mdb"; }},
        UnopenableCase{"NotADatabase",
                       [](const TempDatabase& db, std::string& path) {
                         path = db.Path();
                         QFile file(QString::fromStdString(path));
                         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                         file.write(QByteArray(4096, 'x'));
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing the window while the start-up indexes a large table for the
// search gives that up at once: no crawl starts and no notice shows; the
// rows stay, and the index is left for the next start to make.
TEST(MainFormStartup, ClosingTheWindowGivesUpALongIndexingAtOnce) {
  TempDatabase db;
  constexpr int kRows = 20000;
  MakeUnindexedArticles(db.Path(), kRows);
  MessageBoxRecorder boxes;
  TMainForm form(db.Path(), ArticleBaseUrl);
  std::chrono::steady_clock::time_point closedAt{};
  QTimer closer;  // closes once the upkeep has reached the indexing
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (!::testing::Value(LoggedLines(form), ::testing::Contains(LogLine("○", "VIEW CREATED:VELTINDEXV")))) return;
    closer.stop();
    closedAt = std::chrono::steady_clock::now();
    form.close();
  });
  closer.start(20);
  ASSERT_TRUE(ShowAndAwaitStartup(form));

  ASSERT_NE(closedAt, std::chrono::steady_clock::time_point{});
  // Given up, not finished (a tenth of a second; the bound leaves room for
  // a loaded machine and the sanitizers).
  EXPECT_LT(std::chrono::steady_clock::now() - closedAt, std::chrono::seconds(10));
  EXPECT_THAT(LoggedLines(form), ::testing::Not(::testing::Contains(::testing::HasSubstr("SEARCH INDEX REBUILT"))));
  EXPECT_FALSE(form.isVisible());
  EXPECT_THAT(LoggedLines(form), ::testing::Not(::testing::Contains(LogLine("○", "THREAD CREATOR CREATED"))));
  EXPECT_THAT(boxes.Requests(), IsEmpty());
  Recordset rs;
  std::string error;
  ASSERT_TRUE(Database->OpenQuery(SqlCountAll, rs, error)) << error;
  EXPECT_EQ(Database->FieldByIndex(rs, 0).AsInteger(), kRows);
  Database->CloseQuery(rs);
  EXPECT_FALSE(provider::FindSearchIndexFor(Database->Connection->Handle(), IndexTableName));
}

TEST(MainFormStartup, RepaintResizeAndMinimiseNeverRunTheSequenceAgain) {
  TempDatabase db;
  MessageBoxRecorder boxes;
  TMainForm form(db.Path(), ArticleBaseUrl);
  ASSERT_TRUE(ShowAndAwaitStartup(form));
  const size_t logged = LoggedLines(form).size();

  form.repaint();
  form.resize(700, 500);
  form.showMinimized();
  form.showNormal();
  form.hide();
  form.show();
  for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(LoggedLines(form).size(), logged);
}

TEST(MainFormStartup, ControlsStartAsDesigned) {
  TempDatabase db;
  MessageBoxRecorder boxes;
  TMainForm form(db.Path(), ArticleBaseUrl);
  EXPECT_EQ(form.findChild<QTabWidget*>("PageControl1")->currentIndex(), 0);
  EXPECT_EQ(form.findChild<QLineEdit*>("EditWord")->text(), "%レジストリ%");
  EXPECT_EQ(form.findChild<QLineEdit*>("EditThreadCount")->text(), "0");
  EXPECT_FALSE(form.findChild<QCheckBox*>("ChkRetry302")->isChecked());
  EXPECT_FALSE(form.findChild<QCheckBox*>("ChkRefresh")->isChecked());
  EXPECT_FALSE(form.Host().RefreshDays() >= 0) << "a refresh is the user's choice";
  const std::vector<std::string> preset = MemoLines(*form.findChild<QPlainTextEdit*>("MemLog"));
  ASSERT_THAT(preset, SizeIs(19));  // the preset lines and the "CONNECTED:" line
  EXPECT_EQ(preset[0], "Microsoft Access のヘルプ");
  EXPECT_EQ(preset[2], "");
  EXPECT_EQ(preset[17], std::string(57, '='));
}

TEST(MainFormStartup, EveryCrawlControlTellsTheIdleCrawlOfItsChange) {
  TempDatabase db;
  MessageBoxRecorder boxes;
  TMainForm form(db.Path(), ArticleBaseUrl);
  int changes = 0;
  form.Host().WatchControls([&] { ++changes; });
  form.findChild<TUpDown*>("UpdnThreadCount")->SetPosition(2);
  form.findChild<QCheckBox*>("ChkRetry302")->click();
  form.findChild<QCheckBox*>("ChkRefresh")->click();
  auto* days = form.findChild<QSpinBox*>("SpinRefreshDays");
  days->setValue(days->value() + 1);
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(form.Host().RefreshDays(), days->value());
}

TEST(MainFormShutdown, ClosingWaitsUntilEveryWorkerHasRemovedItsLine) {
  TempDatabase db;
  MessageBoxRecorder boxes;
  auto form = std::make_unique<TMainForm>(db.Path(), ArticleBaseUrl);
  ASSERT_TRUE(ShowAndAwaitStartup(*form));

  constexpr int kWorkers = 3;
  int tokens[kWorkers];
  std::atomic<int> removed{0};
  std::vector<std::thread> workers;
  CrawlerHost& host = form->Host();
  for (int i = 0; i < kWorkers; ++i) {
    host.AddToThreadList("http://kb.example.test/" + std::to_string(i), &tokens[i]);
    workers.emplace_back([&host, &removed, token = &tokens[i], i] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100 * (i + 1)));
      RunOnMainThread([&] {
        host.RemoveFromThreadList(token);
        ++removed;
      });
    });
  }
  form.reset();
  EXPECT_EQ(removed, kWorkers);
  for (std::thread& worker : workers) worker.join();
}

}  // namespace
}  // namespace velt::test
