#pragma once

#include "platform/file_dialogs.h"

class QWidget;

// The platform's open, save and folder dialogs through Qt, modal to the main window.
class QtFileDialogs final : public kivora::FileDialogs {
public:
    void setParentWindow(QWidget *window) { m_window = window; }

    std::optional<std::string> saveFile(std::string_view title, std::string_view suggestedName,
                                        const std::vector<std::string> &extensions) override;
    std::optional<std::string> openFile(const std::vector<std::string> &extensions) override;
    std::optional<std::string> chooseFolder(std::string_view title) override;

private:
    QWidget *m_window = nullptr;
};
