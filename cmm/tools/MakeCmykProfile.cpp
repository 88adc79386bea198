// Writes the built-in CMYK profile that the engine makes from its ink model to the file given.
#include "cmm/CmykInkModel.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cmyk_profile <output.icc>\n");
        return 2;
    }
    Qorva::CMM::cProfile::ptr_t profile = Qorva::CMM::buildInkModelCMYKProfile();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!profile->save(&file)) { // opens the file itself
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
