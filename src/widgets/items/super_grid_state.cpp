/*
 * Keeps an editable grid's order and animates it through drags, drops and deletions. Starting a
 * drag measures the cells; while the pointer moves, resting on another item reorders the slot list
 * and starts a reflow, and ending the drag sends the item on a spring flight to its slot. The
 * cells keep their laid-out order meanwhile, moved only by displacements, until the flight or a
 * deletion's reflow ends and setShown publishes the result. Item indexes refer to m_shown, while
 * slots are positions in m_indexList, which names the item each slot holds.
 */
#include "widgets/items/super_grid_state.h"

#include <algorithm>
#include <numeric>

#include "common/debounce.h"
#include "common/timings.h"
#include "widgets/geometry/auto_scroll.h"
#include "widgets/geometry/curves.h"
#include "widgets/geometry/grid_packing.h"

namespace vantrel {

namespace {

constexpr int kReflowMs = 300;
// The flight ends once it is within half the way and nearly still.
constexpr Tolerance kFlightTolerance{0.5, 0.001, 0.01};

QPointF lerpPoint(QPointF from, QPointF to, double t) { return from + (to - from) * t; }

}  // namespace

SuperGridState::SuperGridState(QObject* parent)
    : QObject(parent), m_flight(kDropSpring, kFlightTolerance) {
    m_reflow.setStartValue(0.0);
    m_reflow.setEndValue(1.0);
    m_reflow.setDuration(kReflowMs);
    connect(&m_reflow, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = curves::legacy.transform(value.toDouble());
        for (std::size_t k = 0; k < m_displacement.size(); ++k)
            m_displacement[k] = lerpPoint(m_reflowFrom[k], m_reflowTo[k], t);
        emit displacementsChanged();
    });
    connect(&m_reflow, &QVariantAnimation::finished, this, &SuperGridState::finishReflow);

    connect(&m_flight, &SpringDriver::valueChanged, this, [this](double value) {
        m_flightOffset = lerpPoint(m_flightFrom, m_targetOffset, value);
        emit flightOffsetChanged();
    });
    connect(&m_flight, &SpringDriver::finished, this, [this] {
        if (m_transformCompleter) {
            m_transformCompleter->addResult(true);
            m_transformCompleter->finish();
        }
        m_dropAnimating = false;
        emit dropAnimatingChanged();
        // Displacements are cleared and announced before setShown, so that the cells are not still
        // offset by the old reflow when the new order arrives.
        m_displacement.assign(m_displacement.size(), QPointF());
        emit displacementsChanged();
        setShown(m_items);
        resetDrag();
    });

    m_scrollTimer.setSingleShot(true);
    m_scrollTimer.setInterval(kAutoScrollStepMs);
    connect(&m_scrollTimer, &QTimer::timeout, this, &SuperGridState::checkEdges);
}

SuperGridState::~SuperGridState() {
    // The debounced call is identified by its tag alone, so it is cancelled only while this object
    // has a drag that may have queued it.
    if (m_dragIndex >= 0) debouncer().cancel(FunctionTag::handleWill);
}

void SuperGridState::setChildren(const QVariantList& children) {
    m_children = children;
    emit childrenChanged();
    // An owner that hands back the order it was just told of changes nothing
    // (and must not be told again, or the two would echo for ever).
    if (children == m_shown && !m_shown.isEmpty()) return;
    setShown(children);
}

void SuperGridState::setShown(const QVariantList& shown) {
    m_shown = shown;
    m_items = shown;
    // Every build of the grid numbers the slots afresh.
    m_indexList.resize(std::size_t(shown.size()));
    std::iota(m_indexList.begin(), m_indexList.end(), 0);
    m_displacement.assign(std::size_t(shown.size()), QPointF());
    emit shownItemsChanged();
    emit itemsChanged();
    emit displacementsChanged();
    emit updated();
}

void SuperGridState::setCrossAxisCount(int count) {
    if (count == m_crossAxisCount) return;
    m_crossAxisCount = count;
    emit layoutParametersChanged();
}

void SuperGridState::setMainAxisSpacing(qreal spacing) {
    if (spacing == m_mainAxisSpacing) return;
    m_mainAxisSpacing = spacing;
    emit layoutParametersChanged();
}

void SuperGridState::setCrossAxisSpacing(qreal spacing) {
    if (spacing == m_crossAxisSpacing) return;
    m_crossAxisSpacing = spacing;
    emit layoutParametersChanged();
}

void SuperGridState::setScrollable(QQuickItem* scrollable) {
    if (scrollable == m_scrollable) return;
    m_scrollable = scrollable;
    emit scrollableChanged();
}

QVariantList SuperGridState::displacements() const {
    QVariantList list;
    for (const QPointF& d : m_displacement) list << d;
    return list;
}

QPointF SuperGridState::displacement(int index) const {
    return index >= 0 && index < int(m_displacement.size()) ? m_displacement[std::size_t(index)] : QPointF();
}

QFuture<bool> SuperGridState::isTransformCompleter() const {
    if (!m_transformCompleter) return QtFuture::makeReadyFuture(true);
    return m_transformCompleter->future();
}

void SuperGridState::resetDrag() {
    m_reflow.stop();
    // Stopping the reflow keeps finishReflow from being called, so deletions waiting for it must
    // be published here or they would be lost.
    if (!m_pendingDeletions.empty()) publishDeletions();
    m_displacement.assign(m_displacement.size(), QPointF());
    emit displacementsChanged();
    m_sizes.assign(std::size_t(m_shown.size()), QSizeF());
    m_offsets.clear();
    m_containerSize = QSizeF();
    m_dragSize = QSizeF();
    m_targetOffset = QPointF();
    m_parentOffset = QPointF();
    m_dragRect = QRectF();
    m_dragIndex = -1;
    m_targetIndex = -1;
    m_hovered = -1;
    m_scrollTimer.stop();
    emit dragChanged();
}

void SuperGridState::measure(const QVariantList& rects, QSizeF containerSize, QPointF gridOrigin) {
    m_sizes.clear();
    m_offsets.clear();
    for (const QVariant& value : rects) {
        const QRectF rect = value.toRectF();
        m_sizes.push_back(rect.size());
        m_offsets.push_back(rect.topLeft());
    }
    m_parentOffset = gridOrigin;
    m_containerSize = containerSize;
}

void SuperGridState::dragStarted(int index, const QVariantList& rects, QSizeF containerSize, QPointF gridOrigin) {
    resetDrag();
    measure(rects, containerSize, gridOrigin);
    if (index < 0 || index >= int(m_sizes.size())) return;
    m_dragIndex = index;
    m_dragSize = m_sizes[std::size_t(index)];
    // setShown numbers slots in item order, so at the start an item's slot equals its index.
    m_targetIndex = index;
    m_targetOffset = m_offsets[std::size_t(index)];
    m_dragRect = QRectF(m_offsets[std::size_t(index)] + m_parentOffset, m_dragSize);
    // NaN marks that no pointer position is known yet: a first move at y 200 only sets the
    // reference, and a second at y 212 shifts the rectangle by 12.
    m_lastPointerY = qQNaN();
    emit dragChanged();
}

void SuperGridState::dragMoved(QPointF pointerInGrid, QPointF pointerInScene) {
    if (m_dragIndex < 0) return;
    // Only the vertical movement matters to the auto-scroller.
    if (!qIsNaN(m_lastPointerY)) m_dragRect.translate(0, pointerInScene.y() - m_lastPointerY);
    m_lastPointerY = pointerInScene.y();
    checkEdges();

    // The drag targets are the other items where they are shown now.
    int hovered = -1;
    // Hit testing includes the current displacement, so it follows items in the middle of a
    // reflow; scanning from the end lets the higher index win where two overlap.
    for (int k = int(m_offsets.size()) - 1; k >= 0; --k) {
        if (k == m_dragIndex) continue;
        const QRectF shown(m_offsets[std::size_t(k)] + displacement(k), m_sizes[std::size_t(k)]);
        if (shown.contains(pointerInGrid)) {
            hovered = k;
            break;
        }
    }
    if (hovered == m_hovered) return;
    m_hovered = hovered;
    if (hovered < 0) return;
    // Entering another item restarts the wait: only the item the pointer rests on reflows.
    debouncer().call(
        FunctionTag::handleWill,
        [guard = QPointer<SuperGridState>(this), hovered] {
            if (guard) guard->handleWill(hovered);
        },
        timings().gridHoverDelay);
}

void SuperGridState::handleWill(int hovered) {
    if (m_dragIndex < 0 || m_dragIndex >= int(m_offsets.size())) return;
    // hovered is an item index, and its slot must be looked up: with a slot list of 1, 2, 0, item
    // 2 sits in slot 1.
    const auto slot = std::find(m_indexList.begin(), m_indexList.end(), hovered);
    if (slot == m_indexList.end()) return;
    const int s = int(slot - m_indexList.begin());
    if (s == m_targetIndex) return;
    m_indexList = grid::moveSlot(m_indexList, m_targetIndex, s);
    m_targetIndex = s;
    emit dragChanged();
    transform();
}

void SuperGridState::transform() {
    if (m_sizes.size() != m_displacement.size()) return;
    const std::vector<QPointF> positions =
        grid::packPositions(m_indexList, m_sizes, m_containerSize, m_mainAxisSpacing, m_crossAxisSpacing);
    // A reflow may begin while another runs, so it starts from the displacements reached so far
    // and the items do not jump.
    m_reflowFrom = m_displacement;
    m_reflowTo = m_displacement;  // items without a slot (being deleted) stay put
    for (std::size_t slot = 0; slot < m_indexList.size(); ++slot) {
        const auto k = std::size_t(m_indexList[slot]);
        // Displacements are relative to the measured layout: an item laid out at x 110 that now
        // packs at x 0 gets -110.
        m_reflowTo[k] = positions[slot] - m_offsets[k];
    }
    if (m_targetIndex >= 0 && m_targetIndex < int(positions.size()))
        m_targetOffset = positions[std::size_t(m_targetIndex)];
    // An interrupted reflow does not emit finished, so pending deletions wait for the last one.
    m_reflow.stop();
    m_reflow.start();
}

void SuperGridState::finishReflow() {
    if (!m_pendingDeletions.empty()) {
        publishDeletions();
        resetDrag();
    }
}

void SuperGridState::publishDeletions() {
    // Deletions whose reflows overlapped are published together, none lost.
    QVariantList remaining;
    for (int i = 0; i < m_shown.size(); ++i)
        if (!m_pendingDeletions.count(i)) remaining << m_shown[i];
    m_pendingDeletions.clear();
    setShown(remaining);
}

void SuperGridState::dragEnded(QPointF itemTopLeftInScene) {
    if (m_dragIndex < 0) return;
    // A hover step still waiting would otherwise change the target slot after the release.
    debouncer().cancel(FunctionTag::handleWill);
    m_scrollTimer.stop();
    if (m_targetIndex < 0) {
        resetDrag();
        return;
    }
    // m_shown keeps the old order so the cells stay in place during the flight. Moving index 0 to
    // 2 turns A, B, C, D into B, C, A, D.
    QVariantList items = m_shown;
    items.move(m_dragIndex, m_targetIndex);
    m_items = items;
    emit itemsChanged();

    // The flight runs in grid coordinates: a release at x 150 with the grid at x 40 starts at x
    // 110.
    m_flightFrom = itemTopLeftInScene - m_parentOffset;
    m_flightOffset = m_flightFrom;
    emit flightOffsetChanged();
    m_dropAnimating = true;
    emit dropAnimatingChanged();
    m_transformCompleter = std::make_shared<QPromise<bool>>();
    m_transformCompleter->start();
    m_flight.run();
}

void SuperGridState::deleteItem(int index, const QVariantList& rects, QSizeF containerSize, QPointF gridOrigin) {
    if (index < 0 || index >= m_shown.size() || m_dropAnimating) return;
    measure(rects, containerSize, gridOrigin);
    const auto slot = std::find(m_indexList.begin(), m_indexList.end(), index);
    if (slot == m_indexList.end()) return;
    // Taking the item out of the slot list closes the gap: 0, 1, 2 without 1 becomes 0, 2, so item
    // 2 packs into slot 1. The item stays in m_shown until the reflow ends, so indexes remain
    // valid, and a repeated call for it finds no slot and returns.
    m_indexList.erase(slot);
    m_pendingDeletions.insert(index);
    transform();
}

// Runs on pointer moves and again from the single-shot timer, so scrolling continues while the
// pointer is held still and ends once no further offset is returned.
void SuperGridState::checkEdges() {
    if (!m_scrollable || m_dragIndex < 0 || m_dropAnimating) return;
    const QRectF viewport = m_scrollable->mapRectToScene(QRectF(QPointF(0, 0), m_scrollable->size()));
    const double offset = m_scrollable->property("contentY").toDouble();
    const double minOffset = m_scrollable->property("originY").toDouble();
    // With an origin of 0, content 1000 high and a view 400 high, the largest offset is 600;
    // content shorter than the view leaves no range to scroll.
    const double maxOffset =
        minOffset + std::max(0.0, m_scrollable->property("contentHeight").toDouble() - m_scrollable->height());
    const auto target = edgeScrollOffset(viewport.top(), viewport.bottom(), m_dragRect.top(), m_dragRect.bottom(),
                                         offset, minOffset, maxOffset);
    if (!target) return;
    m_scrollable->setProperty("contentY", *target);
    m_scrollTimer.start();  // and look again once the step is done
}

}  // namespace vantrel
