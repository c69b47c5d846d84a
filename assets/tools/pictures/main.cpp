// Renders Wubrik's pictures: the night skyline backdrop, the right-click banner and the
// application icons (two indexed PNGs plus a Windows .ico holding both sizes, and the larger
// sizes a desktop's menus and launchers ask for).
//
// Usage: make_pictures <output-folder> [path-to-uming.ttc]
// Needs a Qt platform plugin for fonts; QT_QPA_PLATFORM=offscreen works everywhere.
// All randomness comes from fixed seeds, so the output is the same on every run.

#include <QGuiApplication>
#include <QString>
#include <cstdio>

#include "banner.h"
#include "icons.h"
#include "picture_files.h"
#include "skyline.h"

using namespace pictures;

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output-folder> [uming.ttc]\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QString fontFile = argc > 2
                                 ? QString::fromLocal8Bit(argv[2])
                                 : QStringLiteral("/usr/share/fonts/truetype/arphic/uming.ttc");
    if (!ensureBannerFont(fontFile)) return 1;

    const QImage icon16 = makeIcon16();
    const QImage icon32 = makeIcon32();
    bool ok = saveImage(makeSkyline(), outDir + "skyline.png");
    ok = saveImage(makeBanner(), outDir + "banner.png") && ok;
    ok = saveImage(icon16, outDir + "icon16.png") && ok;
    ok = saveImage(icon32, outDir + "icon32.png") && ok;
    ok = writeIco(outDir + "wubrik.ico", {icon16, icon32}) && ok;
    for (const int size : {48, 64, 128, 256}) {
        ok = saveImage(makeLargeIcon(size), outDir + QStringLiteral("icon%1.png").arg(size)) && ok;
    }
    return ok ? 0 : 1;
}
