// When the controller saves: after a pause in the changes, at the latest a few seconds after
// the first unsaved one, again and again after a failure until a save works, and at quitting,
// where work that cannot be stored goes to a file of its own.

#include "support/provider_fixture.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace kivora;
using namespace std::chrono_literals;

namespace {

struct Saving : kivora::testing::ProviderTest {
    // Runs the scheduler in steps, letting each save's completion arrive, and returns the times
    // (ms from now) at which a write was tried.
    std::vector<int> attemptTimes(int totalMs, int stepMs,
                                  const std::function<void(int)> &atEachStep = {})
    {
        std::vector<int> times;
        for (int t = 0; t < totalMs; t += stepMs) {
            if (atEachStep)
                atEachStep(t);
            const int before = prefs.attempts();
            scheduler.advance(std::chrono::milliseconds(stepMs));
            provider->isSaving() ? (void)scheduler.runPosted() : (void)0;
            if (prefs.attempts() > before)
                times.push_back(t + stepMs);
        }
        return times;
    }
    std::string stored() { return prefs.value("kivora_workspace").value_or(""); }
};

TEST_F(Saving, AChangeIsSavedAfterAPauseOfSixHundredMilliseconds)
{
    provider->updateWorkspaceName("한 번");
    EXPECT_TRUE(provider->hasUnsavedChanges());
    EXPECT_EQ(attemptTimes(2000, 100), std::vector<int>{600});
    EXPECT_FALSE(provider->hasUnsavedChanges());
    EXPECT_NE(stored().find("한 번"), std::string::npos);
}

TEST_F(Saving, TypingWithoutAPauseIsSavedEveryTwoSeconds)
{
    int keys = 0;
    const auto times = attemptTimes(
        9'000, 200, [&](int) { provider->updateWorkspaceName("타자 " + std::to_string(++keys)); });
    EXPECT_EQ(times, (std::vector<int>{2000, 4000, 6000, 8000}));
    // The last stretch is saved once the typing stops: 600 ms after the last key at 8.8 s.
    EXPECT_EQ(attemptTimes(1000, 100), std::vector<int>{400});
    EXPECT_NE(stored().find("타자 45"), std::string::npos);
}

TEST_F(Saving, AFailedSaveStaysUnsavedAndIsTriedAgainLessAndLessOften)
{
    prefs.failWrites = true;
    prefs.failureKind = StorageErrorKind::busy;
    provider->updateWorkspaceName("잠김");
    // 0.6 s, then 1, 2, 5 and every 30 s after each failure.
    EXPECT_EQ(attemptTimes(80'000, 100), (std::vector<int>{600, 1600, 3600, 8600, 38600, 68600}));
    EXPECT_TRUE(provider->hasUnsavedChanges());
    ASSERT_TRUE(provider->lastSaveError());
    EXPECT_EQ(provider->lastSaveError()->kind(), StorageErrorKind::busy);
    EXPECT_EQ(provider->lastSaveError()->path(), "/data/kivora.sqlite3");
    EXPECT_EQ(provider->store().workspaceName, "잠김");

    // The lock goes away: the next try stores the change without another edit.
    prefs.failWrites = false;
    EXPECT_EQ(attemptTimes(40'000, 100), std::vector<int>{98'600 - 80'000});
    EXPECT_FALSE(provider->hasUnsavedChanges());
    EXPECT_FALSE(provider->lastSaveError());
    EXPECT_NE(stored().find("잠김"), std::string::npos);
    EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST_F(Saving, AChangeOrSaveNowTriesAFailedSaveAtOnceAndTheWaitsStartOver)
{
    prefs.failWrites = true;
    provider->updateWorkspaceName("실패");
    EXPECT_EQ(attemptTimes(4000, 100), (std::vector<int>{600, 1600, 3600}));

    provider->saveNow();
    scheduler.runPosted();
    EXPECT_EQ(prefs.attempts(), 4);

    prefs.failWrites = false;
    provider->setTheme("dark");
    EXPECT_EQ(attemptTimes(1000, 100), std::vector<int>{600});
    EXPECT_FALSE(provider->hasUnsavedChanges());

    // Failing again later begins with the shortest wait.
    prefs.failWrites = true;
    provider->setTheme("light");
    EXPECT_EQ(attemptTimes(2000, 100), (std::vector<int>{600, 1600}));
}

TEST_F(Saving, QuittingSavesWhatIsUnsavedAndWaitsForTheDisk)
{
    provider->updateWorkspaceName("마지막 변경");
    scheduler.advance(100ms);
    EXPECT_FALSE(saveForQuit());
    EXPECT_NE(stored().find("마지막 변경"), std::string::npos);
    EXPECT_FALSE(provider->hasUnsavedChanges());
    EXPECT_EQ(scheduler.pendingTimers(), 0u);

    // Nothing unsaved: nothing written.
    const int writes = prefs.writes();
    EXPECT_FALSE(saveForQuit());
    EXPECT_EQ(prefs.writes(), writes);

    // A save under way that holds every change is waited for, not written again.
    provider->updateWorkspaceName("저장 중");
    provider->saveNow();
    EXPECT_FALSE(saveForQuit());
    EXPECT_EQ(prefs.writes(), writes + 1);
    EXPECT_NE(stored().find("저장 중"), std::string::npos);

    provider->dispose();
    const int told = notifications;
    provider->updateWorkspaceName("이후");
    EXPECT_EQ(notifications, told) << "no notification after dispose";
}

// A signal gives nobody to ask and a session manager that kills soon: the store has two
// seconds, then the work goes to a recovery copy, and nothing waits for the store any more.
TEST_F(Saving, AQuitThatCannotAskKeepsTheWorkInACopyWhenTheStoreDoesNotAnswerInTwoSeconds)
{
    std::optional<WorkspaceProvider::QuitOutcome> outcome;
    const auto quit = [&] {
        outcome.reset();
        provider->quitWithin(2s, [&](WorkspaceProvider::QuitOutcome told) { outcome = told; });
    };

    provider->updateWorkspaceName("제때");
    quit();
    scheduler.runPosted();
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->saveError);
    EXPECT_TRUE(outcome->recoveryCopy.empty());
    EXPECT_NE(stored().find("제때"), std::string::npos);
    EXPECT_EQ(scheduler.pendingTimers(), 0u) << "the patience ends with the answer";

    prefs.setLocked(true);
    provider->updateWorkspaceName("잠긴 채로");
    quit();
    scheduler.advance(1999ms);
    EXPECT_FALSE(outcome);
    scheduler.advance(1ms);
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(outcome->saveError);
    EXPECT_EQ(outcome->saveError->kind(), StorageErrorKind::busy);
    std::ifstream in(outcome->recoveryCopy);
    const std::string copy{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(WorkspaceStore::fromJsonText(copy, clock).workspaceName, "잠긴 채로");
    // The write that waited for the lock gave up as soon as the quit did.
    EXPECT_EQ(scheduler.runPosted(), 1u);
    EXPECT_TRUE(provider->lastSaveError());
    prefs.setLocked(false);
}

TEST_F(Saving, WorkThatCannotBeSavedAtQuitGoesToAPrivateFileThatTheNextStartOffers)
{
    provider->updateWorkspaceName("저장됨");
    ASSERT_FALSE(saveForQuit());
    clock.advance(5s);

    prefs.failWrites = true;
    provider->updateWorkspaceName("디스크 가득");
    const std::optional<StorageError> error = saveForQuit();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), StorageErrorKind::diskFull);
    EXPECT_TRUE(provider->hasUnsavedChanges());

    const std::string copy = provider->writeRecoveryCopy();
    EXPECT_EQ(std::filesystem::path(copy).parent_path(), dir.path());
    EXPECT_EQ(std::filesystem::path(copy).filename(),
              "kivora_workspace-unsaved-20250307-090507.json");
    struct stat info {};
    ASSERT_EQ(::stat(copy.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(copy);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(WorkspaceStore::fromJsonText(text, clock).workspaceName, "디스크 가득");
    // A second copy in the same second does not replace the first.
    EXPECT_NE(provider->writeRecoveryCopy(), copy);

    prefs.failWrites = false;
    provider.reset();
    start();
    ASSERT_TRUE(provider->recoveryCopy());
    EXPECT_EQ(std::filesystem::path(*provider->recoveryCopy()).parent_path(), dir.path());
    EXPECT_TRUE(std::filesystem::exists(copy)) << "offered, never deleted";
    EXPECT_EQ(provider->store().workspaceName, "저장됨") << "offered, never loaded unasked";

    // Once a later save has stored newer work, the copy is no longer offered.
    clock.advance(2s);
    provider->updateWorkspaceName("나중");
    ASSERT_FALSE(saveForQuit());
    provider.reset();
    start();
    EXPECT_FALSE(provider->recoveryCopy());
}

} // namespace
