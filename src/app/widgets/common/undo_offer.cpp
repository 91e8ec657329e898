#include "widgets/common/undo_offer.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "widgets/common/composing_field.h"
#include "widgets/common/toast.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

void offerUndo(QWidget *over, ControllerBridge &bridge, const ThemeState &theme,
               const QString &title, const QString &what)
{
    const std::uint64_t step = bridge.provider().latestStep();
    if (step == 0)
        return;
    // Long enough to read the message and reach the button.
    constexpr std::chrono::seconds shown(6);
    showTopRightToast(over->window(), theme, ToastType::success, title, what, shown,
                      ToastAction{QStringLiteral("실행 취소"), [bridge = QPointer(&bridge), step] {
                                      if (!bridge)
                                          return;
                                      commitFocusedComposition();
                                      bridge->undoStep(step);
                                  }});
}
