// One program per run folder: the lock's holder, what a second start sees, and that a killed
// holder leaves the folder free. The starts are real processes: the program itself, and this
// executable started again as a second program whose message boxes print instead of waiting.
#include "app/ui/program.h"
#include "platform/files.h"
#include "platform/run_lock.h"
#include "platform/ui/browser_view.h"
#include "platform/ui/message_box.h"
#include "tests/support/run_dir.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvano {
void PrintTo(RunLock::State s, std::ostream* os) {
  *os << (s == RunLock::State::Held ? "Held" : s == RunLock::State::HeldElsewhere ? "HeldElsewhere" : "Unusable");
}
}  // namespace tarvano

using namespace tarvano;

namespace {

constexpr char kChildFlag[] = "--run-program-in";

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString lockFile(const QString& dir) { return dir + QStringLiteral("/tarvano.lock"); }

// Whether some open file holds the folder's lock, asked without taking it.
bool lockHeld(const QString& dir) {
  const int fd = ::open(native(lockFile(dir)).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct flock query {};
  query.l_type = F_WRLCK;
  query.l_whence = SEEK_SET;
  const bool held = ::fcntl(fd, F_OFD_GETLK, &query) == 0 && query.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::lstat(native(path).constData(), &st) == 0 ? st.st_mode : 0;
}

mode_t entryType(const QString& path) { return modeOf(path) & S_IFMT; }

// Every entry below the folder, one line each: its name, its kind and mode, and for a file
// a digest of its bytes.
std::string snapshot(const QString& dir) {
  QStringList entries;
  QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QString line = path.mid(dir.size()) + QStringLiteral(" mode ") + QString::number(modeOf(path), 8);
    if (entryType(path) == S_IFREG)
      line += u' ' + QString::fromLatin1(
                         QCryptographicHash::hash(files::readFile(path).value_or("<unreadable>"), QCryptographicHash::Md5)
                             .toHex());
    entries << line;
  }
  entries.sort();
  return entries.join(u'\n').toStdString();
}

bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QThread::msleep(20);
  }
  return true;
}

// A started process that is killed when the test leaves it running.
class Started {
 public:
  Started(const QString& program, const QStringList& arguments) {
    p_.setProgram(program);
    p_.setArguments(arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p_.setProcessEnvironment(env);
    p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p_.start();
    started_ = p_.waitForStarted(30000);
  }
  ~Started() { kill(); }
  bool started() const { return started_; }
  bool running() { return p_.state() == QProcess::Running && !p_.waitForFinished(0); }
  void kill() {
    if (p_.state() == QProcess::NotRunning) return;
    ::kill(pid_t(p_.processId()), SIGKILL);
    p_.waitForFinished(30000);
  }
  QProcess& process() { return p_; }

 private:
  QProcess p_;
  bool started_ = false;
};

TEST(RunLock, OneHolderAtATimeWithALockFileAsWritableAsTheFolder) {
  QTemporaryDir dir;
  ASSERT_EQ(::chmod(native(dir.path()).constData(), 0750), 0);
  {
    const RunLock first = RunLock::take(dir.path());
    ASSERT_EQ(first.state(), RunLock::State::Held) << first.fault().toStdString();
    EXPECT_EQ(modeOf(lockFile(dir.path())), S_IFREG | 0640u) << "a regular file with the folder's read and write bits";
    EXPECT_TRUE(lockHeld(dir.path()));
    // Another open of the file is another holder, as another process would be.
    EXPECT_EQ(RunLock::take(dir.path()).state(), RunLock::State::HeldElsewhere);
    EXPECT_EQ(first.state(), RunLock::State::Held) << "a refused taker leaves the holder's lock alone";
    EXPECT_TRUE(lockHeld(dir.path()));
  }
  EXPECT_FALSE(lockHeld(dir.path())) << "released with its holder";

  // A lock file left behind is taken again as it is: never emptied, never rewritten.
  ASSERT_TRUE(files::writeFile(lockFile(dir.path()), "left behind"));
  ASSERT_EQ(::chmod(native(lockFile(dir.path())).constData(), 0600), 0);
  EXPECT_EQ(RunLock::take(dir.path()).state(), RunLock::State::Held);
  EXPECT_EQ(files::readFile(lockFile(dir.path())), QByteArray("left behind"));
  EXPECT_EQ(modeOf(lockFile(dir.path())), S_IFREG | 0600u) << "an existing file keeps its mode";
}

// Whatever else lies under the lock file's name is reported, not followed, waited on or
// replaced, and the program does not run unguarded.
TEST(RunLock, SomethingElseUnderTheNameIsUnusableAndStaysAsItWas) {
  struct Case {
    const char* what;
    std::function<void(const QString& lock, const QString& dir)> plant;
  } cases[] = {
      {"a link to a file",
       [](const QString& lock, const QString& dir) {
         ASSERT_TRUE(files::writeFile(dir + QStringLiteral("/elsewhere"), "someone's file"));
         ASSERT_EQ(::symlink("elsewhere", native(lock).constData()), 0);
       }},
      {"a dangling link",
       [](const QString& lock, const QString&) { ASSERT_EQ(::symlink("missing", native(lock).constData()), 0); }},
      {"a FIFO", [](const QString& lock, const QString&) { ASSERT_EQ(::mkfifo(native(lock).constData(), 0644), 0); }},
      {"a folder", [](const QString& lock, const QString&) { ASSERT_EQ(::mkdir(native(lock).constData(), 0755), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    c.plant(lockFile(dir.path()), dir.path());
    const auto before = snapshot(dir.path());
    const mode_t type = entryType(lockFile(dir.path()));
    const RunLock lock = RunLock::take(dir.path());
    EXPECT_EQ(lock.state(), RunLock::State::Unusable);
    EXPECT_FALSE(lock.fault().isEmpty());
    EXPECT_EQ(entryType(lockFile(dir.path())), type);
    EXPECT_EQ(snapshot(dir.path()), before) << "nothing made, followed or written";
  }
  QTemporaryDir dir;
  EXPECT_EQ(RunLock::take(dir.path() + QStringLiteral("/gone")).state(), RunLock::State::Unusable) << "no run folder";
}

// Two programs started on one run folder: the first runs, the second is told and ends with
// the folder as it found it; once the first is killed the folder is free for the next start.
TEST(RunLock, ASecondStartIsRefusedUntilTheFirstIsKilled) {
  test::RunDir run;
  const QString dir = run.path();
  const QString program = dir + QStringLiteral("/tarvano");
  ASSERT_TRUE(QFile::copy(QStringLiteral(TARVANO_SHIPPED_RUN_DIR "/tarvano"), program));
  ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));

  Started first(program, {});
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(waitFor([&] { return lockHeld(dir) || !first.running(); })) << "the first program never took the lock";
  ASSERT_TRUE(first.running());
  ASSERT_TRUE(lockHeld(dir));

  // A temporary left by a dead writer, which the next table opened there would remove.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  ASSERT_TRUE(files::writeFile(dir + QStringLiteral("/系统数据库/.tarvano-") + QString::number(dead) + QStringLiteral("-x"),
                               "stale"));
  const auto before = snapshot(dir);

  Started second(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag), dir});
  ASSERT_TRUE(second.started());
  const bool ended = second.process().waitForFinished(60000);
  second.kill();
  ASSERT_TRUE(ended) << "the second program ran on";
  EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.process().exitCode(), 1);
  EXPECT_EQ(QString::fromUtf8(second.process().readAllStandardOutput()),
            QStringLiteral("程序已在运行（同一程序文件夹只能运行一个程序）！|16|警告！\n"));
  EXPECT_EQ(snapshot(dir), before) << "the refused start touched the run folder";
  EXPECT_TRUE(first.running());
  EXPECT_TRUE(lockHeld(dir));

  first.kill();
  EXPECT_FALSE(lockHeld(dir)) << "the kernel drops the lock with its holder";
  Started third(program, {});
  ASSERT_TRUE(third.started());
  EXPECT_TRUE(waitFor([&] { return lockHeld(dir) || !third.running(); }));
  EXPECT_TRUE(third.running()) << "the start after the kill was refused";
  EXPECT_TRUE(lockHeld(dir));
}

// The second program of the test above: the program's own start on the given run folder,
// with each message box printed as "text|flags|title" and answered with OK.
int runProgramAsChild(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  prepareBrowserEngine();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  files::setRunDirectory(QString::fromLocal8Bit(argv[2]));
  setMessageBoxResponder([](const QString& text, int flags, const QString& title) {
    std::printf("%s|%d|%s\n", text.toUtf8().constData(), flags, title.toUtf8().constData());
    std::fflush(stdout);
    return int(kAnswerOk);
  });
  return RunProgram();
}

}  // namespace

// This suite's own entry (the shared one is then not linked in): started with kChildFlag it
// is the second program; otherwise it runs the tests like every other suite.
int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) return runProgramAsChild(argc, argv);
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
