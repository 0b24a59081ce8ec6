// Generated books files shared by the benchmarks: the card layout, French card contents drawn
// from small word lists, the file generator, best-of-N timing and the 1 MiB read floor; and the
// window benches' hold on a window's data controls.
#pragma once

#include "platform/data/Dataset.h"
#include "platform/dbase/DbfFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

inline QList<zuk::ColumnDef> booksLayout()
{
    auto c = [](const char* name, int len) { return zuk::ColumnDef{QString::fromLatin1(name), 'C', len, 0}; };
    return {{QStringLiteral("NUMERO"), 'N', 10, 0}, c("TITRE", 100), c("AUTEUR", 30), c("EDITEUR", 30),
            c("GENRE", 10), c("NIVEAU", 10), c("MOTCLE1", 15), c("MOTCLE2", 15), c("MOTCLE3", 15),
            c("MOTCLE4", 15), c("ETAT", 10), c("ACHAT", 10)};
}

class CardMaker {
public:
    QVariantList card(qint64 number)
    {
        static const char* const first[] = {"Le Petit", "Les Misérables", "L'Été", "Contes", "Histoire", "Voyage",
                                            "Mémoires", "Lettres", "Poèmes", "L'Élève", "Œuvres", "La Forêt"};
        static const char* const second[] = {"de l'hiver", "d'un été indien", "à la campagne", "des châteaux",
                                             "du Moyen Âge", "en Provence", "sous la mer", "pour les enfants",
                                             "au collège", "de Noël", "des îles", "et légendes"};
        static const char* const authors[] = {"Hugo", "Zola", "Sand", "Verne", "Daudet", "Pagnol", "Colette",
                                              "Maupassant", "Ségur", "Perrault", "La Fontaine", "Molière"};
        static const char* const publishers[] = {"Hachette", "Gallimard", "Nathan", "Bordas", "Flammarion", "Larousse"};
        static const char* const genres[] = {"ROMAN", "CONTE", "POÉSIE", "THÉÂTRE", "DOCUMENT", "BD"};
        static const char* const levels[] = {"6e", "5e", "4e", "3e", "CM2", "TOUS"};
        static const char* const words[] = {"aventure", "nature", "famille", "école", "mer", "forêt",
                                            "château", "animaux", "été", "hiver", "amitié", "histoire"};
        auto pick = [this](const auto& list) { return QString::fromUtf8(list[m_rng() % std::size(list)]); };
        return {number,
                pick(first) + QLatin1Char(' ') + pick(second) + QStringLiteral(", tome %1").arg(m_rng() % 20 + 1),
                pick(authors), pick(publishers), pick(genres), pick(levels), pick(words), pick(words), pick(words),
                pick(words), QStringLiteral("BON"),
                QStringLiteral("%1/%2/%3").arg(m_rng() % 28 + 1, 2, 10, QLatin1Char('0')).arg(m_rng() % 12 + 1, 2, 10, QLatin1Char('0')).arg(1990 + m_rng() % 35)};
    }

private:
    std::mt19937 m_rng{20240101};
};

// A books file of `cards` cards numbered from 1, written in one batch.
inline void generateBooks(const QString& path, qint64 cards)
{
    QFile::remove(path);
    zuk::DbfFile::create(path, booksLayout(), 0x57);
    zuk::DbfFile f;
    f.open(path, zuk::DbfFile::OpenMode::Exclusive);
    CardMaker maker;
    f.beginBatch();
    for (qint64 i = 1; i <= cards; ++i)
        f.appendRecord(maker.card(i));
    f.endBatch();
    f.close();
}

// Seconds of the fastest of `runs` runs; `before` runs untimed ahead of each.
inline double bestOf(const std::function<void()>& work, int runs = 3, const std::function<void()>& before = {})
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
    }
    return best;
}

constexpr qsizetype kChunk = 1 << 20;

// Reads the whole file in 1 MiB chunks; the sum keeps the reads from being optimised away.
inline qint64 readFloor(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    QByteArray buf(kChunk, Qt::Uninitialized);
    qint64 sum = 0;
    for (ssize_t n; (n = ::read(fd, buf.data(), size_t(buf.size()))) > 0;)
        sum += uchar(buf.at(qsizetype(n - 1)));
    ::close(fd);
    return sum;
}

// Keeps the data controls of every dataset of a window still while it lives.
class HeldControls {
public:
    explicit HeldControls(QWidget& window) : m_sets(window.findChildren<zuk::Dataset*>())
    {
        for (zuk::Dataset* d : m_sets)
            d->disableControls();
    }
    ~HeldControls()
    {
        for (zuk::Dataset* d : m_sets)
            d->enableControls();
    }

private:
    QList<zuk::Dataset*> m_sets;
};

} // namespace bench
