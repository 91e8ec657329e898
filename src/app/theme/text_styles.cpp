/*
 * Builds each block's text style through one helper, so the styles differ only in size, weight and
 * line height, apart from the quote's slant and fainter colour.
 */
#include "theme/text_styles.h"

#include "theme/app_fonts.h"

namespace {

TextStyle blockStyle(const AppColors &colors, int size, int weight, qreal lineHeight)
{
    return {appFont(size, weight), colors.onSurface, lineHeight};
}

} // namespace

TextStyle blockHeading1(const AppColors &colors)
{
    return blockStyle(colors, 28, 700, 1.3);
}
TextStyle blockHeading2(const AppColors &colors)
{
    return blockStyle(colors, 22, 700, 1.3);
}
TextStyle blockHeading3(const AppColors &colors)
{
    return blockStyle(colors, 18, 600, 1.3);
}
TextStyle blockBody(const AppColors &colors)
{
    return blockStyle(colors, 15, 400, 1.65);
}

TextStyle blockQuote(const AppColors &colors)
{
    TextStyle style = blockStyle(colors, 15, 400, 1.65);
    style.font.setItalic(true);
    // Replaces the alpha rather than scaling it: an onSurface at 0.5 would also end at 0.7.
    style.color.setAlphaF(0.7f);
    return style;
}
