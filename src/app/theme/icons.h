#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

// The icons of the screens, drawn from the Material Icons font (fonts-material-design-icons-
// iconfont). Each is one glyph, so it scales cleanly and takes any colour.
enum class Icon : char16_t {
    add = 0xe145,
    calendar = 0xe935,
    chevronRight = 0xe5cc,
    close = 0xe5cd,
    cloudDone = 0xe2bf,
    deleteBin = 0xe872,
    edit = 0xe3c9,
    forwardChevron = 0xe5e1,
    home = 0xe88a,
    arrowDown = 0xe313,
    arrowRight = 0xe315,
    arrowUp = 0xe316,
    menu = 0xe5d2,
    menuOpen = 0xe9bd,
    moreHoriz = 0xe5d3,
    restore = 0xe8b3,
    save = 0xe161,
    search = 0xe8b6,
    searchOff = 0xea76,
    settings = 0xe8b8,
    star = 0xe838,
    starOutline = 0xe83a,
    uploadFile = 0xe9fc,
    // Markdown and iCalendar files in and out.
    fileDownload = 0xe2c4,
    fileUpload = 0xe2c6,
    // Toasts and settings.
    checkCircle = 0xe86c,
    errorCircle = 0xe000,
    palette = 0xe40a,
    info = 0xe88e,
    storage = 0xe1db,
    lightMode = 0xe518,
    darkMode = 0xe51c,
    brightnessAuto = 0xe1ab,
    // Block editor: the row handles, the code panel and the slash menu's block kinds.
    dragIndicator = 0xe945,
    contentCopy = 0xe14d,
    code = 0xe86f,
    subject = 0xe8d2,
    title = 0xe264,
    checkBoxOutline = 0xe835,
    listBulleted = 0xe241,
    listNumbered = 0xe242,
    expandMore = 0xe5cf,
    formatQuote = 0xe244,
    lightbulbOutline = 0xe90f,
    horizontalRule = 0xf108,
    // Boards and the card window.
    addReaction = 0xe1d3,
    notes = 0xe26c,
    // The diagram canvas: its toolbar and menus, the relation banner, a card's column marks and
    // the SQL result's copy button.
    addBox = 0xe146,
    link = 0xe157,
    centerFocus = 0xe3b4,
    removeCircle = 0xe15d,
    check = 0xe5ca,
    // The design canvas: its tools, the reset of the view, the layers list's kinds and eyes.
    nearMe = 0xe569,
    panTool = 0xe925,
    cropSquare = 0xe3c6,
    circleOutline = 0xe836,
    textFields = 0xe262,
    fitScreen = 0xea10,
    layers = 0xe53b,
    visibility = 0xe8f4,
    visibilityOff = 0xe8f5,
    // An element's place in the stacking order: to the front, forward, backward, to the back.
    toFront = 0xe25a,
    forward = 0xe5d8,
    backward = 0xe5db,
    toBack = 0xe258,
    // The calendar: the context menu's "일정추가", the month picker's chevrons and the
    // time buttons' clock.
    addCircleOutline = 0xe148,
    chevronLeft = 0xe5cb,
    schedule = 0xe8b5,
    // A reminder's toast.
    notifications = 0xe7f4,
};

// Draws `icon` at `pixelSize`, centred in `box`.
void paintIcon(QPainter &painter, Icon icon, const QRectF &box, int pixelSize, const QColor &color);

// The application's icon (the 128 px copy the host program carries), read once; null where the
// program carries none, as in the tests.
const QPixmap &appIconPixmap();
