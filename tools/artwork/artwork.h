#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

// The picture generator: every family of pictures is one function in its own
// source file that registers itself with ORDO_ARTWORK(name, function). The
// function returns the pictures it draws, each with its file name.
struct ArtworkPicture
{
    QString fileName;
    QImage image;
};

using ArtworkFamily = std::function<std::vector<ArtworkPicture>()>;

struct ArtworkRegistry
{
    struct Entry
    {
        const char *name;
        ArtworkFamily draw;
    };
    static std::vector<Entry> &families();
    ArtworkRegistry(const char *name, ArtworkFamily draw) { families().push_back({ name, draw }); }
};

#define ORDO_ARTWORK(name, function)                                                               \
    static const ArtworkRegistry artworkRegistry_##function(name, function)
