// Steps through arbitrary animations: the first byte picks the source (HEIF images, GIF or
// WebP through QMovie), the rest is the file.
#include "fuzzsupport.h"
#include "qheicmovie.h"
#include "qstdmovie.h"

namespace {

void walk(QMovieProxy &movie)
{
    const int frames = qMin(movie.frameCount(), 8);
    movie.jumpToFrame(0);
    for (int frame = 0; frame <= frames; ++frame) {
        movie.frameRect();
        movie.currentPixmap();
        movie.jumpToNextFrame();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray file = fuzzsupport::bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        QHEICMovie movie;
        if (movie.load(fuzzsupport::writeScratchFile("heic", file)))
            walk(movie);
        break;
    }
    default: {
        const QByteArray format = data[0] % 3 == 1 ? "gif" : "webp";
        QStdMovie movie;
        movie.load(fuzzsupport::writeScratchFile(QString::fromLatin1(format), file), format);
        walk(movie);
        break;
    }
    }
    return 0;
}
