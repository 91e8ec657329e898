/*
 * Turns the outcome of a change into a bool: true once it returns, false after a std::exception;
 * anything else thrown passes through.
 */
#include "widgets/common/guarded.h"

#include "utils/error_text.h"
#include "widgets/common/toast.h"

#include <QWidget>

#include <exception>

bool guarded(QWidget *widget, const ThemeState &theme, const std::function<void()> &change,
             const QString &failure)
{
    try {
        change();
        return true;
    } catch (const std::exception &e) {
        showTopRightToast(widget->window(), theme, ToastType::error, failure, errorText(e));
        return false;
    }
}
