#include "view/cTextureGrid.h"
#include "storage/core/FillBlock.h"
#include "view/D3D.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace Qorva::GPU {

using Qorva::DataStorage::DataPyramid;
using Qorva::DataStorage::Region;

namespace {

cTextureGrid::Clock& clockSlot()
{
    static cTextureGrid::Clock clock;
    return clock;
}

double roundHalfAway(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

void mapPoint(const Qorva::DAffineTransform& t, double x, double y, double& ox, double& oy)
{
    const auto& m = t.m;
    ox = m[Qorva::DAffineTransform::M11] * x + m[Qorva::DAffineTransform::M21] * y + m[Qorva::DAffineTransform::DX];
    oy = m[Qorva::DAffineTransform::M12] * x + m[Qorva::DAffineTransform::M22] * y + m[Qorva::DAffineTransform::DY];
    if (!(std::fabs(m[Qorva::DAffineTransform::M13]) <= 1e-6 && std::fabs(m[Qorva::DAffineTransform::M23]) <= 1e-6
          && std::fabs(m[Qorva::DAffineTransform::M33] - 1.0) <= 1e-6)) {
        const double w = m[Qorva::DAffineTransform::M13] * x + m[Qorva::DAffineTransform::M23] * y
            + m[Qorva::DAffineTransform::M33];
        ox /= w;
        oy /= w;
    }
}

RectT<int> boundsOf(const double* xs, const double* ys)
{
    const double minX = std::min({xs[0], xs[1], xs[2], xs[3]}), maxX = std::max({xs[0], xs[1], xs[2], xs[3]});
    const double minY = std::min({ys[0], ys[1], ys[2], ys[3]}), maxY = std::max({ys[0], ys[1], ys[2], ys[3]});
    RectT<int> r{int(std::floor(minX)), int(std::floor(minY)), int(std::ceil(maxX)), int(std::ceil(maxY))};
    if (r.x2 == r.x1)
        ++r.x2;
    if (r.y2 == r.y1)
        ++r.y2;
    return r;
}

} // namespace

RectT<int> mapRectToInt(const Qorva::DAffineTransform& t, double x1, double y1, double x2, double y2)
{
    double xs[4], ys[4];
    mapPoint(t, x1, y1, xs[0], ys[0]);
    mapPoint(t, x2, y1, xs[1], ys[1]);
    mapPoint(t, x2, y2, xs[2], ys[2]);
    mapPoint(t, x1, y2, xs[3], ys[3]);
    return boundsOf(xs, ys);
}

void cTextureGrid::setClock(Clock clock)
{
    clockSlot() = std::move(clock);
}

std::int64_t cTextureGrid::now()
{
    if (clockSlot())
        return clockSlot()();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

cTextureGrid::~cTextureGrid()
{
    ReleaseEntry(entry);
    queue.clear();
    cells.clear();
}

int cTextureGrid::channelSetClass(std::uint32_t mask)
{
    const std::uint32_t c = mask & 0x1ffe;
    if (c == 0)
        return 0;
    if (!(c & ~0x1cu))
        return 2;
    if (!(c & ~0xe00u))
        return 4;
    if (!(c & ~0x1e0u))
        return 3;
    if (c == 0x2)
        return 1;
    if (c == 0x1000)
        return 5;
    return 0;
}

std::vector<cTextureGrid::EntryPtr>& cTextureGrid::entryList()
{
    static std::vector<EntryPtr> list;
    return list;
}

void cTextureGrid::ReleaseEntry(EntryPtr& e)
{
    if (!e)
        return;
    if (e->refCount() <= 2) {
        auto& list = entryList();
        const auto it = std::find(list.begin(), list.end(), e);
        if (it != list.end())
            list.erase(it);
    }
    e.reset();
}

bool cTextureGrid::SetSource(DataPyramid* pyramid, std::uint32_t requested, const CMM::cProfile::ptr_t& monitor)
{
    if (lookupPending && pyramid) {
        lookupPending = false;
        const std::uint32_t P =
            pyramid->levels.empty() ? 0u : pyramid->levels.front().channelMask(DataStorage::ColourChannelsMask);
        const std::uint32_t R = requested & 0x1ffe;
        const std::uint32_t S = channelSetClass(R) == channelSetClass(P) ? R : P;
        auto single = [](std::uint32_t m) { return m != 0 && (m & (m - 1)) == 0; };
        EntryPtr found;
        for (const EntryPtr& e : entryList())
            if (e->pyramid == pyramid && (e->channelSet == S || (single(S) && single(e->channelSet)))) {
                found = e;
                break;
            }
        if (found) {
            if (!(found == entry)) {
                ReleaseEntry(entry);
                entry = found;
            }
            if ((transaction != 0 && transaction != entry->transaction) || entry->channelSet != S)
                entry->Init(transaction, S, monitor);
        } else {
            ReleaseEntry(entry);
            entry = EntryPtr(new sCacheEntry(pyramid));
            entry->Init(0, S, monitor);
            entryList().push_back(entry);
        }
    }
    return HasValidSource();
}

bool cTextureGrid::HasValidSource() const
{
    return entry && !entry->pyramid->levels.empty() && entry->textureFormat != FormatNone;
}

bool cTextureGrid::HasSource() const
{
    return HasValidSource() && entry->sourceCode == 0 && entry->destCode == 0;
}

int cTextureGrid::TextureFormat() const
{
    return entry ? entry->textureFormat : FormatNone;
}

RectT<int> cTextureGrid::cellRect(int column, int row) const
{
    RectT<int> r{column * CellSize, row * CellSize, column * CellSize + CellSize, row * CellSize + CellSize};
    return RectT<int>::intersected(r, imageRect);
}

void cTextureGrid::resize(const RectT<int>& range)
{
    cells.clear();
    columns = std::max(0, range.width());
    rows = std::max(0, range.height());
    cells.resize(std::size_t(columns) * std::size_t(rows));
}

void cTextureGrid::geometry(const Qorva::DAffineTransform& t)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            sNodeInfo& n = Node(c, r);
            const RectT<int> rect = cellRect(cellRange.x1 + c, cellRange.y1 + r);
            n.flags &= ~2;
            if (rect.isEmpty()) {
                n.deviceBounds = {};
                continue;
            }
            n.size[0] = rect.width();
            n.size[1] = rect.height();
            const double px[4] = {double(rect.x1), double(rect.x2), double(rect.x2), double(rect.x1)};
            const double py[4] = {double(rect.y1), double(rect.y1), double(rect.y2), double(rect.y2)};
            double xs[4], ys[4];
            for (int i = 0; i < 4; ++i) {
                mapPoint(t, px[i], py[i], xs[i], ys[i]);
                xs[i] = roundHalfAway(xs[i]);
                ys[i] = roundHalfAway(ys[i]);
                n.corners[2 * i] = float(xs[i]);
                n.corners[2 * i + 1] = float(ys[i]);
            }
            n.deviceBounds = boundsOf(xs, ys);
        }
}

void cTextureGrid::buildQueue(int dx, int dy)
{
    queue.clear();
    if (budget == -1 || budget >= pending)
        return;
    const int focusColumn = dx < 0 ? cellRange.x2 - 1 : (dx > 0 ? cellRange.x1 : (cellRange.x1 + cellRange.x2) / 2);
    const int focusRow = dy < 0 ? cellRange.y2 - 1 : (dy > 0 ? cellRange.y1 : (cellRange.y1 + cellRange.y2) / 2);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            sNodeInfo& n = Node(c, r);
            const int column = cellRange.x1 + c, row = cellRange.y1 + r;
            const RectT<int> rect = cellRect(column, row);
            if (rect.isEmpty() || (n.flags & 1))
                continue;
            const int key = (row - focusRow) * (row - focusRow) + (column - focusColumn) * (column - focusColumn);
            queue.push_back({key, rect, &n});
        }
    std::stable_sort(queue.begin(), queue.end(), [](const QueueEntry& a, const QueueEntry& b) {
        if (a.key != b.key)
            return a.key < b.key;
        if (a.rect.y1 != b.rect.y1)
            return a.rect.y1 < b.rect.y1;
        return a.rect.x1 < b.rect.x1;
    });
}

void cTextureGrid::layout(const RectT<int>& R, int L, const double S[2], const Qorva::DAffineTransform& T, int a,
                          int b)
{
    const RectT<int> D = mapRectToInt(T, imageRect.x1, imageRect.y1, imageRect.x2, imageRect.y2);
    const RectT<int> I = imageRect;
    if (R == cellRange && L == level && a == minFilterMode && b == magFilterMode && columns > 0 && rows > 0) {
        if (!(D == deviceRect) || S[0] != scale[0] || S[1] != scale[1]) {
            deviceRect = D;
            scale[0] = S[0];
            scale[1] = S[1];
            geometry(T);
        }
        return;
    }
    deviceRect = D;
    if (columns < 1 || rows < 1) {
        cellRange = R;
        level = L;
        scale[0] = S[0];
        scale[1] = S[1];
        minFilterMode = a;
        magFilterMode = b;
        resize(R);
        for (sNodeInfo& n : cells)
            n.texture = std::make_unique<cTexture>();
        geometry(T);
        pending = columns * rows;
        buildQueue(0, 0);
        return;
    }
    if (a != minFilterMode || b != magFilterMode) {
        minFilterMode = a;
        magFilterMode = b;
        for (sNodeInfo& n : cells)
            if (n.texture && n.texture->minFilter != 3) {
                n.texture->SetMinFilter(a);
                n.texture->SetMagFilter(b);
            }
        if (R == cellRange && L == level) {
            scale[0] = S[0];
            scale[1] = S[1];
            geometry(T);
            return;
        }
    }
    scale[0] = S[0];
    scale[1] = S[1];
    const RectT<int> O = RectT<int>::intersected(cellRange, R);
    std::vector<sNodeInfo> old = std::move(cells);
    const RectT<int> oldRange = cellRange;
    const int oldColumns = columns;
    const std::size_t oldCount = old.size();
    auto releaseTexture = [](sNodeInfo& n) {
        if (n.texture)
            n.texture->Release();
    };
    if (L == level && !O.isEmpty()) {
        resize(R);
        pending = int(cells.size());
        int spare = int(std::min({oldCount, cells.size(), std::size_t(256)}));
        for (int row = O.y1; row < O.y2; ++row)
            for (int column = O.x1; column < O.x2; ++column) {
                sNodeInfo& from =
                    old[std::size_t(row - oldRange.y1) * std::size_t(oldColumns) + std::size_t(column - oldRange.x1)];
                sNodeInfo& to = Node(column - R.x1, row - R.y1);
                to.texture = std::move(from.texture);
                to.flags = from.flags & 1;
                if (to.texture && to.texture->IsCreated()) {
                    --spare;
                    if (to.flags & 1)
                        --pending;
                }
            }
        std::vector<std::unique_ptr<cTexture>> pool;
        for (sNodeInfo& n : old) {
            if (!n.texture)
                continue;
            if (n.texture->IsCreated() && int(pool.size()) < spare)
                pool.push_back(std::move(n.texture));
            else
                releaseTexture(n);
        }
        if (pending > 0)
            for (sNodeInfo& n : cells) {
                if (!n.texture) {
                    if (!pool.empty()) {
                        n.texture = std::move(pool.back());
                        pool.pop_back();
                    } else {
                        n.texture = std::make_unique<cTexture>();
                    }
                } else if (!n.texture->IsCreated() && !pool.empty()) {
                    n.texture = std::move(pool.back());
                    pool.pop_back();
                }
            }
        cellRange = R;
        geometry(T);
        buildQueue(oldRange.x1 - R.x1, oldRange.y1 - R.y1);
        return;
    }
    level = L;
    resize(R);
    const std::size_t shared = std::min(oldCount, cells.size());
    for (std::size_t i = 0; i < shared; ++i) {
        cells[i].texture = std::move(old[i].texture);
        cells[i].flags = 0;
    }
    for (std::size_t i = shared; i < oldCount; ++i)
        releaseTexture(old[i]);
    for (std::size_t i = shared; i < cells.size(); ++i)
        cells[i].texture = std::make_unique<cTexture>();
    cellRange = R;
    (void)I;
    geometry(T);
    pending = int(cells.size());
    buildQueue(0, 0);
}

int cTextureGrid::Update(const RectT<int>& range, int levelIndex, const double viewScale[2],
                         const Qorva::DAffineTransform& t, int minMode, int magMode, bool uniformCheck)
{
    if (!entry || levelIndex < 0 || std::size_t(levelIndex) >= entry->pyramid->levels.size())
        return pending;
    const QSize size = entry->pyramid->levels[std::size_t(levelIndex)].size;
    imageRect = {0, 0, size.width(), size.height()};
    layout(range, levelIndex, viewScale, t, minMode, magMode);
    if (pending == 0)
        return 0;
    const std::int64_t t0 = now();
    if (!queue.empty() && budget >= 0) {
        const int n = std::min(budget, int(queue.size()));
        if (n <= 0)
            return pending;
        for (int i = 0; i < n; ++i)
            upload(*queue[std::size_t(i)].node, queue[std::size_t(i)].rect, minMode, magMode, uniformCheck);
        const std::int64_t e = now() - t0;
        if (n == budget && e > 0) {
            const int rate = std::clamp(int(std::int64_t(n) * 33 / e), 5, 500);
            if (rate > budget)
                budget = rate;
            else if (rate < budget && rate >= budget / 2)
                budget = (budget + rate) / 2;
        }
        queue.erase(queue.begin(), queue.begin() + n);
        pending -= n;
        if (int(queue.size()) <= budget && pending > budget * 3 / 2)
            buildQueue(0, 0);
        return pending;
    }
    const int before = pending;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            sNodeInfo& n = Node(c, r);
            const RectT<int> rect = cellRect(cellRange.x1 + c, cellRange.y1 + r);
            if (!rect.isEmpty() && !(n.flags & 1))
                upload(n, rect, minMode, magMode, uniformCheck);
        }
    const std::int64_t e = now() - t0;
    if (budget == -1 && e > 33)
        budget = std::clamp(int(std::int64_t(before) * 33 / e), 5, 500);
    pending = 0;
    return 0;
}

void cTextureGrid::upload(sNodeInfo& node, const RectT<int>& rect, int minMode, int magMode, bool uniformCheck)
{
    if (!node.texture)
        node.texture = std::make_unique<cTexture>();
    cTexture& t = *node.texture;
    const int format = entry->textureFormat == FormatNone ? FormatL8 : entry->textureFormat;
    sTextureLock lock;
    bool locked;
    const RectT<int> whole{0, 0, CellSize, CellSize};
    if (t.IsCreated() && t.format == format && t.contentState != 1 && t.width == CellSize && t.height == CellSize) {
        locked = t.LockArea(lock, whole, uniformCheck);
    } else {
        if (!t.Init(CellSize, CellSize, format, 1, false, minMode, magMode))
            return;
        locked = t.Lock(lock, uniformCheck);
    }
    if (!locked)
        return;
    if (!entry->ReadLevel(level, rect, lock.data, lock.pitch)) {
        lock.check = CheckUnconvertible;
    } else {
        // Texels beyond a partial cell repeat its last column and row, so that filtering at the image's
        // right and bottom edges takes nothing stale and a uniform cell stays uniform.
        const int w = rect.width(), h = rect.height();
        const int bpp = textureBytesPerTexel(format);
        if (w < CellSize)
            for (int y = 0; y < h; ++y) {
                std::uint8_t* row = lock.data + std::ptrdiff_t(y) * lock.pitch;
                Qorva::DataStorage::fillBlock(row + w * bpp, row + (w - 1) * bpp, bpp, CellSize - w, 1, lock.pitch);
            }
        if (h < CellSize)
            for (int y = h; y < CellSize; ++y)
                std::memcpy(lock.data + std::ptrdiff_t(y) * lock.pitch, lock.data + std::ptrdiff_t(h - 1) * lock.pitch,
                            std::size_t(CellSize) * std::size_t(bpp));
    }
    t.Unlock(lock);
    node.flags = 1;
}

void cTextureGrid::AddCellAreas(Region& region, const RectT<int>& clip) const
{
    for (const sNodeInfo& n : cells)
        if (!(n.flags & 2) && !n.deviceBounds.isEmpty())
            region.add(RectT<int>::intersected(n.deviceBounds, clip));
}

void cTextureGrid::ReleaseTextures()
{
    pending = columns * rows;
    queue.clear();
    for (sNodeInfo& n : cells) {
        n.flags = 0;
        if (n.texture)
            n.texture->Release();
    }
}

bool cTextureGrid::HasResidentTexture() const
{
    for (const sNodeInfo& n : cells)
        if (n.texture && n.texture->IsCreated())
            return true;
    return false;
}

void cTextureGrid::Reset(int newTransaction)
{
    queue.clear();
    transaction = newTransaction;
    lookupPending = true;
    pending = columns * rows;
    for (sNodeInfo& n : cells)
        n.flags = 0;
}

void cTextureGrid::SourceUpdated(int t)
{
    if (!HasValidSource()) {
        lookupPending = true;
        transaction = t;
        return;
    }
    DataPyramid* pyramid = entry->pyramid;
    if (lookupPending) {
        transaction = t;
    } else if (t != entry->transaction) {
        entry->transaction = t;
        if (entry->mode == 1)
            entry->InvalidateCache(pyramid->changed);
    }
    if (level < 0)
        return;
    const int f = 1 << level;
    for (const RectT<int>& r : pyramid->changed.rects) {
        const int c1 = (r.x1 / f) / CellSize;
        int c2 = (int(std::ceil(double(r.x2) / f)) + CellSize - 1) / CellSize;
        const int r1 = (r.y1 / f) / CellSize;
        int r2 = (int(std::ceil(double(r.y2) / f)) + CellSize - 1) / CellSize;
        c2 = std::max(c2, c1 + 1);
        r2 = std::max(r2, r1 + 1);
        const RectT<int> hit = RectT<int>::intersected({c1, r1, c2, r2}, cellRange);
        if (hit.isEmpty())
            continue;
        for (int row = hit.y1; row < hit.y2; ++row)
            for (int column = hit.x1; column < hit.x2; ++column) {
                sNodeInfo& n = Node(column - cellRange.x1, row - cellRange.y1);
                if (n.flags & 1) {
                    n.flags = 0;
                    ++pending;
                }
            }
    }
}

} // namespace Qorva::GPU
