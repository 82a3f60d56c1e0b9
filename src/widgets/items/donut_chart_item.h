#pragma once

#include <optional>
#include <vector>

#include <QVariantAnimation>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "widgets/geometry/donut_chart.h"
#include "widgets/items/pausable_painted_item.h"

namespace vantrel {

// A ring of round-capped arcs, one per slice, proportional to the values,
// with equal gaps. New data glides over `duration` in logarithmic space
// (at once when no arc end would visibly move).
// (`chartData`, since every Qt Quick item already has a `data` property.)
class DonutChart : public PausablePaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList chartData READ dataVariant WRITE setDataVariant NOTIFY dataChanged)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)

public:
    explicit DonutChart(QQuickItem* parent = nullptr);

    // Slices as {value, color}.
    QVariantList dataVariant() const;
    void setDataVariant(const QVariantList& data);
    // Every assignment is new data.
    void setData(std::vector<DonutChartData> data);
    const std::vector<DonutChartData>& data() const { return m_data; }
    int duration() const { return m_duration; }
    void setDuration(int duration);

    bool isGliding() const { return m_glide.state() == QAbstractAnimation::Running; }
    // The slices drawn now.
    const std::vector<DonutChartData>& interpolatedData();

    void paint(QPainter* painter) override;

signals:
    void dataChanged();
    void durationChanged();

protected:
    void drawingPaused() override;

private:
    double progress() const;
    // Whether the glide from the old data to the new would move any arc end visibly.
    bool glideMovesVisibly() const;

    std::vector<DonutChartData> m_oldData;
    std::vector<DonutChartData> m_data;
    int m_duration = 300;
    // The animation controller's value: 0 until the first change.
    double m_settledProgress = 0;
    QVariantAnimation m_glide;
    std::optional<double> m_cachedProgress;
    std::vector<DonutChartData> m_cached;
};

}  // namespace vantrel
