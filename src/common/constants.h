#pragma once

#include <QMarginsF>
#include <QString>

namespace vantrel {

// "\\.\pipe\VantrelCore_" and a number below 10000 drawn once per run from the
// system's random generator.
QString windowsPipeName();

// Height of the app's own title bar.
inline constexpr int kHeaderHeight = 40;
// Blur radius of the backdrop behind dialogs and sheets when blurring is on.
inline constexpr double kCommonFilterSigma = 5.0;

// The platform's text scale when the user has chosen none.
double defaultTextScaleFactor();

QMarginsF listHeaderPadding();
QMarginsF baseInfoEdgeInsets();
// Height of a dashboard card spanning `rows` rows.
double getWidgetHeight(double rows);

}  // namespace vantrel
