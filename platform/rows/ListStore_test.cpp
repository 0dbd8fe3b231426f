#include "platform/rows/ListStore.h"

#include "platform/system/RuntimeError.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

QStringList storeTexts(const ListStore& store, int column = 0)
{
    QStringList out;
    for (size_t i = 0; i < store.size(); ++i)
        out << store.at(i)->cell(column);
    return out;
}

int storeError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

}

// ---------------------------------------------------------------------------
// Sorting

TEST(ListStoreSort, TextOrderTable)
{
    struct Case {
        const char* what;
        QStringList input;
        bool descending;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"numbers sort as text", {"9", "10", "100", "2"}, false, {"10", "100", "2", "9"}},
        {"letter case does not count", {"b", "A", "c", "B2"}, false, {"A", "b", "B2", "c"}},
        {"accents do not count", {"Beto", "Ángel", "Ana", "alba"}, false, {"alba", "Ana", "Ángel", "Beto"}},
        {"ñ comes after n", {"Oso", "Ñandú", "nz", "Nube"}, false, {"Nube", "nz", "Ñandú", "Oso"}},
        {"empty text first", {"b", "", "a"}, false, {"", "a", "b"}},
        {"amount texts as text", {"$ 9,50", "$ 10,00", "$ 100,00"}, false, {"$ 10,00", "$ 100,00", "$ 9,50"}},
        {"descending", {"9", "10", "2"}, true, {"9", "2", "10"}},
        {"descending ignores case", {"a", "C", "b"}, true, {"C", "b", "a"}},
        {"rows already in order stay", {"a", "B", "b", "c"}, false, {"a", "B", "b", "c"}},
        {"only the last row out of order", {"a", "b", "c", "d", "B"}, false, {"a", "b", "B", "c", "d"}},
        {"descending already in order", {"c", "b", "B", "a"}, true, {"c", "b", "B", "a"}},
        // texts beyond Latin-1 among Latin-1 ones; the same first characters
        // and a different rest
        {"other alphabets by their letters", {"zeta", "Ωmega", "Ángel", "ωb"}, false, {"Ángel", "zeta", "ωb", "Ωmega"}},
        {"a long common beginning", {"Factura contado 9", "Factura contado 10", "FACTURA CONTADO 1"}, false,
         {"FACTURA CONTADO 1", "Factura contado 10", "Factura contado 9"}},
    };
    for (const Case& c : cases) {
        // rows added one by one, and the same rows in one bulk fill
        for (const bool bulk : {false, true}) {
            ListStore store;
            if (bulk) {
                ListRows rows(store);
                for (const QString& t : c.input)
                    rows.add({t});
                store.adopt(std::move(rows));
            } else {
                for (const QString& t : c.input)
                    store.add(t, 1);
            }
            const bool moved = store.sort(0, c.descending);
            EXPECT_EQ(storeTexts(store), c.expected) << c.what << (bulk ? " (bulk)" : "");
            EXPECT_EQ(moved, c.input != c.expected) << c.what;
            for (size_t i = 0; i < store.size(); ++i)
                EXPECT_EQ(store.at(i)->position(), i) << c.what;
        }
    }
}

// ---------------------------------------------------------------------------
// Rows made in bulk

TEST(ListStoreRows, BulkRowsCarryTheirCellColoursAndTags)
{
    ListStore store;
    ListRows rows(store);
    rows.add({u"A", u"Arroz", u"-3"});
    rows.setCellColor(2, QColor(255, 0, 0));
    rows.setTag("t");
    rows.add({u"B", u"", u"5"});
    rows.setCellColor(2, QColor(0, 0, 255));
    rows.setCellColor(1, QColor(0, 128, 0));
    EXPECT_EQ(store.adopt(std::move(rows)), 0u);

    ListItem* a = store.at(0);
    ListItem* b = store.at(1);
    EXPECT_EQ(a->SubItems(2), "-3");
    EXPECT_EQ(b->SubItems(1), "");
    EXPECT_EQ(a->ListSubItems(2).ForeColor(), QColor(255, 0, 0));
    EXPECT_FALSE(a->ListSubItems(1).ForeColor().isValid());
    EXPECT_EQ(b->ListSubItems(1).ForeColor(), QColor(0, 128, 0));
    EXPECT_EQ(b->ListSubItems(2).ForeColor(), QColor(0, 0, 255));
    EXPECT_EQ(a->Tag(), "t");
    EXPECT_EQ(b->Tag(), QString());
    // a row colour under the cells' own
    b->setForeColor(QColor(1, 2, 3));
    EXPECT_EQ(b->cellColor(0), QColor(1, 2, 3));
    EXPECT_EQ(b->cellColor(2), QColor(0, 0, 255));
}

TEST(ListStoreRows, BulkRowsFromStoredBytesReadAsFromUtf8Reads)
{
    ListStore store;
    // ASCII, accents, an empty cell, a stray byte, a leading byte-order mark
    // and a cell that is nothing else; and a row of over 65,535 characters
    const QByteArray largo(70000, 'x');
    const QList<QList<QByteArray>> filas{{"A1", "Cami\xC3\xB3n", ""},
                                         {"A2", "roto \xFF fin", "\xEF\xBB\xBFmarca"},
                                         {"A3", largo, "\xC3\xA1"},
                                         {"A4", "\xEF\xBB\xBF", "\xC3\xB1"}};
    ListRows rows(store);
    for (const QList<QByteArray>& f : filas) {
        const QByteArrayView celdas[3] = {f[0], f[1], f[2]};
        rows.addUtf8(celdas, 3);
    }
    store.adopt(std::move(rows));
    ASSERT_EQ(store.size(), 4u);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(store.at(size_t(i))->cell(j), QString::fromUtf8(filas[i][j])) << i << "," << j;
    // a cell changed afterwards, as in any row
    store.at(2)->setSubItems(2, "b");
    EXPECT_EQ(store.at(2)->SubItems(1).size(), 70000);
    EXPECT_EQ(store.at(2)->SubItems(2), "b");
}

// A cell without characters in a row of two bytes a character (a null text
// among cells beyond Latin-1) is kept empty; nothing is read from where it
// has no characters.
TEST(ListStoreRows, EmptyCellsOfAWideRowStayEmpty)
{
    ListStore store;
    ListRows rows(store);
    const QString nulo;
    const QStringView vacia;
    rows.add({u"Ωmega", nulo, vacia, u"fin"});
    rows.add({nulo, u"Ω", vacia});
    const std::vector<QString> celdas{QStringLiteral("ω"), QString(), QString()};
    rows.add(celdas);
    store.adopt(std::move(rows));
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(store.at(0)->cell(0), "Ωmega");
    EXPECT_EQ(store.at(0)->cell(1), QString());
    EXPECT_EQ(store.at(0)->cell(2), QString());
    EXPECT_EQ(store.at(0)->cell(3), "fin");
    EXPECT_EQ(store.at(1)->cell(0), QString());
    EXPECT_EQ(store.at(1)->cell(1), "Ω");
    EXPECT_EQ(store.at(2)->cell(2), QString());
}

// A long bulk fill spans many of the list's blocks: every row keeps its own
// texts, whatever alphabet and however they came (texts, stored bytes), a cell
// repeating the one above it or not, through removals, a change of one cell,
// sorting and clearing and filling again.
TEST(ListStoreRows, LongBulkFillsKeepEveryRowsTexts)
{
    ListStore store;
    // rows in runs of the same day; one in seven beyond Latin-1, one in three from stored bytes (ASCII)
    auto text = [](int i, int column) {
        switch (column) {
        case 0: return QStringLiteral("C%1").arg(i);
        case 1: return i % 7 == 0 ? QStringLiteral("Ωmega %1").arg(i) : QStringLiteral("Camion %1").arg(i);
        case 2: return i % 2 ? QStringLiteral("Devolucion (D)") : QStringLiteral("Factura contado");
        default: return i % 3 == 0 ? QStringLiteral("Dia %1").arg(i / 37) : QStringLiteral("Día %1").arg(i / 37);
        }
    };
    auto fill = [&](int n) {
        ListRows rows(store);
        for (int i = 0; i < n; ++i) {
            if (i % 3 == 0 && i % 7 != 0) {
                const QByteArray c[4] = {text(i, 0).toUtf8(), text(i, 1).toUtf8(), text(i, 2).toUtf8(), text(i, 3).toUtf8()};
                const QByteArrayView v[4] = {c[0], c[1], c[2], c[3]};
                rows.addUtf8(v, 4);
            } else {
                rows.add({text(i, 0), text(i, 1), text(i, 2), text(i, 3)});
            }
            if (i % 1000 == 0)
                rows.setTag(text(i, 0));
        }
        store.adopt(std::move(rows));
    };
    const int n = 20000;
    for (int round = 0; round < 2; ++round) {
        fill(n);
        ASSERT_EQ(store.size(), size_t(n));
        store.at(2)->setSubItems(1, "cambiado");
        std::vector<bool> gone(store.size());
        for (size_t i = 0; i < store.size(); ++i)
            gone[i] = store.at(i)->cell(2).endsWith(QLatin1String("(D)"));
        store.remove(gone);
        ASSERT_EQ(store.size(), size_t(n / 2));
        for (size_t k = 0; k < store.size(); ++k) {
            const int i = 2 * int(k);
            const ListItem* it = store.at(k);
            EXPECT_EQ(it->position(), k);
            for (int j = 0; j < 4; ++j) {
                if (i != 2 || j != 1) {
                    ASSERT_EQ(it->cell(j), text(i, j)) << i << "," << j;
                }
            }
            EXPECT_EQ(it->Tag(), i % 1000 == 0 ? text(i, 0) : QString());
        }
        EXPECT_EQ(store.at(1)->SubItems(1), "cambiado");
        EXPECT_EQ(store.at(1)->SubItems(3), text(2, 3));
        // sorted by the column of repeated days, descending: the runs stay together
        store.sort(3, true);
        EXPECT_TRUE(store.at(0)->SubItems(3).endsWith(QLatin1String(" 99"))) << store.at(0)->SubItems(3).toStdString();  // as text
        EXPECT_EQ(store.at(store.size() - 1)->SubItems(3), "Dia 0");
        store.clear();
        EXPECT_TRUE(store.empty());
    }
    // rows taken out one by one down to none, then a fill again
    fill(3);
    store.remove(1);
    EXPECT_EQ(store.at(1)->Text(), "C2");
    EXPECT_EQ(store.at(1)->position(), 1u);
    store.remove(0);
    store.remove(0);
    EXPECT_TRUE(store.empty());
    fill(2);
    EXPECT_EQ(storeTexts(store), (QStringList{"C0", "C1"}));
}

// ---------------------------------------------------------------------------
// Rows added alone and cells changed by code (ListCells)

TEST(ListStoreCells, CellsChangedInAnyOrderAndTextsHandedOutStayAsTheyWere)
{
    ListStore store;
    ListItem* it = store.add(u"A1", 4);
    it->setSubItems(3, "$ 1,50");          // past cells never set
    const QString antes = it->SubItems(3);
    it->setSubItems(1, "Arroz largo fino");
    it->setSubItems(3, "$ 12,75");         // a cell in the middle grows
    it->setText("A");                      // and the first one shrinks
    it->setSubItems(2, "");

    EXPECT_EQ(it->Text(), "A");
    EXPECT_EQ(it->SubItems(1), "Arroz largo fino");
    EXPECT_EQ(it->SubItems(2), "");
    EXPECT_EQ(it->SubItems(3), "$ 12,75");
    EXPECT_EQ(antes, "$ 1,50");

    // A text taken from the row is the caller's own: changing it leaves the row.
    QString nombre = it->SubItems(1);
    nombre += " x";
    nombre[0] = 'B';
    EXPECT_EQ(nombre, "Brroz largo fino x");
    EXPECT_EQ(it->SubItems(1), "Arroz largo fino");
    const QString celda = it->SubItems(1);
    EXPECT_EQ(celda.utf16()[celda.size()], 0);   // terminated like any string

    // A long row and many rows.
    const QString largo(70000, QChar('z'));
    it->setSubItems(2, largo);
    EXPECT_EQ(it->SubItems(2), largo);
    EXPECT_EQ(it->SubItems(3), "$ 12,75");
    ListItem* otro = store.add(u"B", 4);   // a long cell added after the last one
    otro->setSubItems(3, largo);
    otro->setSubItems(1, "y");
    EXPECT_EQ(otro->Text(), "B");
    EXPECT_EQ(otro->SubItems(1), "y");
    EXPECT_EQ(otro->SubItems(2), "");
    EXPECT_EQ(otro->SubItems(3), largo);

    // A row holds at most 32,767 cells.
    EXPECT_EQ(storeError([&] { it->setCell(ListCells::kMaxCells, "x"); }), 380);
    EXPECT_EQ(storeError([&] { it->SubItems(0); }), 380);
}

// ---------------------------------------------------------------------------
// Memory

// A list cleared and filled again takes the blocks it kept: the second fill
// asks the allocator for next to nothing (a fresh fill would touch new pages
// again wherever the allocator had given the freed ones back).
// (It counts the C library's allocator: not with the sanitizers' own.)
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
TEST(ListStoreMemory, AListFilledAgainTakesTheBlocksItKept)
{
    ListStore store;
    auto fill = [&] {
        ListRows rows(store);
        for (int i = 0; i < 50000; ++i)
            rows.add({QStringLiteral("C%1").arg(i), QStringLiteral("Artículo de prueba %1").arg(i)});
        store.adopt(std::move(rows));
    };
    const size_t start = mallinfo2().uordblks;
    fill();
    const size_t first = mallinfo2().uordblks - start;
    ASSERT_GT(first, size_t(2) << 20);
    store.clear();
    const size_t cleared = mallinfo2().uordblks;
    fill();
    EXPECT_LT(mallinfo2().uordblks - cleared, first / 10);
    EXPECT_EQ(store.at(49999)->SubItems(1), "Artículo de prueba 49999");
}
#endif

// A cleared list keeps its blocks for the fill that follows, which takes
// them all, however long, whether its rows are made on the list's thread or
// in parts on threads of their own; what that fill leaves unused goes back
// down to a bounded part as its rows are adopted, and so does what no fill
// took once the list gives it back (trimSpare).
TEST(ListStoreMemory, AClearedListKeepsItsBlocksForTheFillThatFollowsAndNoMore)
{
    const size_t block = 60 * 1024, mapped = size_t(1) << 20;
    const QString texto(1000, QChar('x'));   // rows of about a kilobyte, each its own
    auto fill = [&](ListStore& store, size_t bytes, int parts) {
        const int n = int(bytes / 1000 / size_t(parts));
        std::vector<ListRows> made;
        for (int p = 0; p < parts; ++p)
            made.emplace_back(store, p, parts);
        std::vector<std::thread> threads;
        for (ListRows& rows : made)
            threads.emplace_back([&rows, &texto, n] {
                for (int i = 0; i < n; ++i)
                    rows.add({QString::number(i), QString::number(i) + texto});
            });
        for (std::thread& t : threads)
            t.join();
        for (ListRows& rows : made)
            store.adopt(std::move(rows));
    };
    const size_t largo = 2 * ListStore::kSpareKept;
    for (const int parts : {1, 3}) {
        SCOPED_TRACE(parts);
        ListStore store;
        fill(store, largo, parts);
        const size_t lleno = store.bytes();
        ASSERT_GT(lleno, largo);
        // the same fill again: no block more (a part may take one more than
        // its share of the kept blocks, another leave one)
        store.clear();
        fill(store, largo, parts);
        EXPECT_LE(store.bytes(), lleno + size_t(parts - 1) * mapped);
        // ten rows after the clear: the rest goes back as they are adopted
        store.clear();
        fill(store, 10 * 1000, 1);
        ASSERT_EQ(store.size(), 10u);
        EXPECT_EQ(store.at(9)->cell(1), "9" + texto);
        EXPECT_LE(store.bytes(), ListStore::kSpareKept + 2 * (parts > 1 ? mapped : block));   // (its two blocks)
        // no fill at all
        fill(store, largo, parts);
        store.clear();
        store.trimSpare();
        EXPECT_LE(store.bytes(), ListStore::kSpareKept);
    }
}

// ---------------------------------------------------------------------------
// The store against a plain vector of strings

namespace {

// The list's order for the characters the texts below are made of: letter
// case and accents do not count, "ñ" right after "n", others by their code.
int plainWeight(QChar c)
{
    switch (c.unicode()) {
    case u'á': case u'Á': return 'a' * 2;
    case u'í': return 'i' * 2;
    case u'ú': return 'u' * 2;
    case u'ñ': case u'Ñ': return 'n' * 2 + 1;
    case u'ω': case u'Ω': return 0x3C9 * 2;
    default: return (c >= u'A' && c <= u'Z' ? c.unicode() + 32 : c.unicode()) * 2;
    }
}

bool plainLess(const QString& a, const QString& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](QChar x, QChar y) { return plainWeight(x) < plainWeight(y); });
}

using PlainRow = std::vector<QString>;

QString plainCell(const PlainRow& row, int j)
{
    return size_t(j) < row.size() ? row[size_t(j)] : QString();
}

class StoreSteps {
public:
    explicit StoreSteps(unsigned seed) : m_random(seed) {}

    void run(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            const int what = number(0, 99);
            if (m_plain.size() > 2000 || what < 3)
                clear();
            else if (what < 20)
                addAlone();
            else if (what < 45)
                addBulk();
            else if (what < 55)
                addInParts();
            else if (what < 65)
                sort();
            else if (what < 75)
                removeOne();
            else if (what < 82)
                removeMany();
            else
                edit();
            if (!matches(step))
                return;
        }
    }

private:
    int number(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }

    // Texts of a few letters (Latin-1, and one in five rows beyond it), long
    // ones sharing their beginning, texts that repeat from row to row, empty
    // and null ones.
    QString text(bool wide)
    {
        static const QString letters = QStringLiteral("aAbBnNñÑáÁ 019");
        static const QStringList repeated = {"Factura contado", "Dev", "Día 12/03/2025", "ab"};
        switch (number(0, 9)) {
        case 0: return QString();
        case 1: return QStringLiteral("");
        case 2: case 3: return repeated[number(0, int(repeated.size()) - 1)];
        case 4: return QStringLiteral("Factura contado número %1").arg(number(0, 30));
        default: break;
        }
        QString t;
        const int n = number(1, 14);
        for (int i = 0; i < n; ++i)
            t += wide && number(0, 3) == 0 ? QChar(number(0, 1) ? u'Ω' : u'ω') : letters[number(0, int(letters.size()) - 1)];
        return t;
    }

    PlainRow row()
    {
        const bool wide = number(0, 4) == 0;
        PlainRow r(size_t(number(1, 5)));
        for (QString& c : r)
            c = text(wide);
        return r;
    }

    // A row into rows being made: as texts, or as their stored bytes.
    void make(ListRows& rows, const PlainRow& r, bool bytes)
    {
        if (!bytes) {
            rows.add(r);
            return;
        }
        std::vector<QByteArray> utf8;
        for (const QString& c : r)
            utf8.push_back(c.toUtf8());
        std::vector<QByteArrayView> views(utf8.begin(), utf8.end());
        rows.addUtf8(views.data(), int(views.size()));
    }

    void addAlone()
    {
        const PlainRow r = row();
        ListItem* it = m_store.add(r[0], number(1, 5));
        for (size_t j = 1; j < r.size(); ++j)
            it->setCell(int(j), r[j]);
        m_plain.push_back(r);
    }

    void addBulk()
    {
        ListRows rows(m_store);
        const int n = number(0, 200);
        const bool bytes = number(0, 1);
        for (int i = 0; i < n; ++i) {
            m_plain.push_back(row());
            make(rows, m_plain.back(), bytes);
        }
        m_store.adopt(std::move(rows));
    }

    // Rows of a fill in parts, each made on a thread of its own in batches,
    // adopted part after part in their order.
    void addInParts()
    {
        const int parts = number(2, 4);
        std::vector<std::vector<PlainRow>> plain(static_cast<size_t>(parts));
        for (auto& p : plain)
            for (int i = number(0, 300); i > 0; --i)
                p.push_back(row());
        std::vector<std::vector<ListRows>> batches(static_cast<size_t>(parts));
        for (int p = 0; p < parts; ++p)
            batches[size_t(p)].emplace_back(m_store, p, parts);
        const bool bytes = number(0, 1);
        const int batch = number(20, 200);
        std::vector<std::thread> threads;
        for (int p = 0; p < parts; ++p)
            threads.emplace_back([&, p] {
                std::vector<ListRows>& made = batches[size_t(p)];
                for (const PlainRow& r : plain[size_t(p)]) {
                    if (made.back().size() >= size_t(batch))
                        made.push_back(made.back().next());
                    make(made.back(), r, bytes);
                }
            });
        for (std::thread& t : threads)
            t.join();
        for (int p = 0; p < parts; ++p) {
            for (ListRows& rows : batches[size_t(p)])
                m_store.adopt(std::move(rows));
            m_plain.insert(m_plain.end(), plain[size_t(p)].begin(), plain[size_t(p)].end());
        }
    }

    void sort()
    {
        const int column = number(0, 5);
        const bool descending = number(0, 1);
        m_store.sort(column, descending);
        std::stable_sort(m_plain.begin(), m_plain.end(), [&](const PlainRow& a, const PlainRow& b) {
            return descending ? plainLess(plainCell(b, column), plainCell(a, column))
                              : plainLess(plainCell(a, column), plainCell(b, column));
        });
    }

    void clear()
    {
        m_store.clear();
        m_plain.clear();
    }

    void removeOne()
    {
        if (m_plain.empty())
            return;
        const size_t i = size_t(number(0, int(m_plain.size()) - 1));
        m_store.remove(i);
        m_plain.erase(m_plain.begin() + std::ptrdiff_t(i));
    }

    void removeMany()
    {
        const int in = number(0, 3);   // of four rows: none, one, two or three taken out
        std::vector<bool> gone(m_plain.size());
        std::vector<PlainRow> kept;
        for (size_t i = 0; i < gone.size(); ++i) {
            gone[i] = number(0, 3) < in;
            if (!gone[i])
                kept.push_back(m_plain[i]);
        }
        m_store.remove(gone);
        m_plain = std::move(kept);
    }

    void edit()
    {
        if (m_plain.empty())
            return;
        const size_t i = size_t(number(0, int(m_plain.size()) - 1));
        const int j = number(0, 6);
        const QString t = text(number(0, 4) == 0);
        m_store.at(i)->setCell(j, t);
        PlainRow& r = m_plain[i];
        if (r.size() <= size_t(j))
            r.resize(size_t(j) + 1);
        r[size_t(j)] = t;
    }

    bool matches(int step)
    {
        EXPECT_EQ(m_store.size(), m_plain.size()) << "step " << step;
        if (m_store.size() != m_plain.size())
            return false;
        for (size_t i = 0; i < m_plain.size(); ++i) {
            const ListItem* it = m_store.at(i);
            EXPECT_EQ(it->position(), i) << "step " << step;
            for (int j = 0; j <= 7; ++j) {
                const ListCellText stored = it->stored(j);
                const QString plain = plainCell(m_plain[i], j);
                bool same = stored.size == plain.size();
                for (qsizetype k = 0; same && k < plain.size(); ++k)
                    same = stored.at(k) == plain[k].unicode();
                if (!same || (j == 0 && it->cell(j) != plain)) {
                    ADD_FAILURE() << "step " << step << ", row " << i << ", cell " << j << ": \""
                                  << it->cell(j).toStdString() << "\" instead of \""
                                  << plainCell(m_plain[i], j).toStdString() << "\"";
                    return false;
                }
            }
        }
        return !::testing::Test::HasFailure();
    }

    std::mt19937 m_random;
    ListStore m_store;
    std::vector<PlainRow> m_plain;
};

}

// Any sequence of rows added alone, in bulk and in parts made on other
// threads, sorts, clears, removals and changed cells leaves the store's rows
// as a plain vector of texts given the same steps.
TEST(ListStoreSteps, AnySequenceEqualsAPlainVector)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        StoreSteps(seed).run(150);
        if (::testing::Test::HasFailure())
            return;
    }
}
