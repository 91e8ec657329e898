/*
 * Checks how a ControllerBridge turns the provider's change notifications into its `changed`
 * signal. Each test starts a workspace, attaches a bridge, makes changes and then counts emissions
 * after `nextTurn`. Several changes in one turn must arrive as one merged signal, `flush` must
 * deliver early without a repeat, and a destroyed bridge must stay silent.
 */
#include "controller_bridge.h"
#include "models/page_model.h"
#include "support/test_workspace.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Unpacks the first signal argument from its QVariant. The emission must exist, so the tests check
// `count` before calling this.
kivora::WorkspaceChanges told(const QSignalSpy &spy, int emission)
{
    return spy.at(emission).at(0).value<kivora::WorkspaceChanges>();
}

} // namespace

class ControllerBridgeTest : public QObject {
    Q_OBJECT
private slots:
    // Points QStandardPaths at test locations, away from the user's real data folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void notificationsOfOneTurnBecomeOneChange()
    {
        TestWorkspace workspace;
        workspace.provider.initialize();
        // The workspace is declared first, so it is destroyed after the bridge that refers to it.
        ControllerBridge bridge(workspace.provider);
        QSignalSpy changed(&bridge, &ControllerBridge::changed);

        workspace.provider.updateWorkspaceName("하나");
        workspace.provider.setTheme("dark");
        workspace.provider.updateWorkspaceName("셋");
        QCOMPARE(changed.count(), 0); // never synchronously, inside the controller's change

        nextTurn();
        QCOMPARE(changed.count(), 1);
        // Name and theme both count as settings. The comparison is exact, so an extra flag fails
        // too.
        QCOMPARE(told(changed, 0).flags, std::uint32_t(kivora::WorkspaceChanges::settings));
        nextTurn();
        QCOMPARE(changed.count(), 1);

        // A delivered batch must leave the bridge ready to schedule another.
        workspace.provider.updateWorkspaceName("넷");
        nextTurn();
        QCOMPARE(changed.count(), 2);
    }

    void theChangesOfOneTurnAreFoldedTogether()
    {
        TestWorkspace workspace;
        workspace.provider.initialize();
        const std::string page = workspace.provider.createPage(kivora::PageType::note).id;
        ControllerBridge bridge(workspace.provider);
        // Lets anything still pending go out before the spy starts counting.
        nextTurn();
        QSignalSpy changed(&bridge, &ControllerBridge::changed);

        const std::string first = workspace.provider.createBlock(page).id;
        workspace.provider.toggleTodo(first);
        workspace.provider.updatePageTitle(page, "합쳐짐");
        nextTurn();
        QCOMPARE(changed.count(), 1);
        const kivora::WorkspaceChanges changes = told(changed, 0);
        using Change = kivora::WorkspaceChanges;
        QCOMPARE(changes.flags, std::uint32_t(Change::blocks | Change::pages));
        // Merging must keep the ids as well as the flags.
        QVERIFY(changes.blockChanged(first));
        QVERIFY(changes.blockListChanged(page));
    }

    void flushDeliversAtOnceAndTheQueuedEmissionHasNothingLeft()
    {
        TestWorkspace workspace;
        workspace.provider.initialize();
        ControllerBridge bridge(workspace.provider);
        QSignalSpy changed(&bridge, &ControllerBridge::changed);

        workspace.provider.updateWorkspaceName("지금");
        bridge.flush();
        QCOMPARE(changed.count(), 1);
        // Nothing is pending now, so neither this call nor the queued one may emit.
        bridge.flush();
        nextTurn();
        QCOMPARE(changed.count(), 1);
    }

    void aChangeMadeWhileHandlingAChangeIsReportedOnTheNextTurn()
    {
        TestWorkspace workspace;
        workspace.provider.initialize();
        ControllerBridge bridge(workspace.provider);
        QSignalSpy changed(&bridge, &ControllerBridge::changed);
        bool reacted = false;
        connect(&bridge, &ControllerBridge::changed, this, [&] {
            // Reacting once lets the count settle at two; otherwise every delivery would cause
            // another.
            if (!reacted) {
                reacted = true;
                workspace.provider.updateWorkspaceName("반응");
            }
        });

        workspace.provider.updateWorkspaceName("처음");
        nextTurn();
        QCOMPARE(changed.count(), 1);
        nextTurn();
        QCOMPARE(changed.count(), 2);
        nextTurn();
        QCOMPARE(changed.count(), 2);
    }

    void aDestroyedBridgeIsNeitherCalledNorEmits()
    {
        TestWorkspace workspace;
        workspace.provider.initialize();
        int emitted = 0;
        auto bridge = std::make_unique<ControllerBridge>(workspace.provider);
        connect(bridge.get(), &ControllerBridge::changed, this, [&] { ++emitted; });

        workspace.provider.updateWorkspaceName("대기 중");
        bridge.reset(); // with its emission still queued
        // Reaches the provider after the bridge has gone, so a leftover registration would call a
        // dead object.
        workspace.provider.updateWorkspaceName("이후");
        nextTurn();
        QCOMPARE(emitted, 0);
    }
};

QTEST_MAIN(ControllerBridgeTest)
#include "controller_bridge_test.moc"
