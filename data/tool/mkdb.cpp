// corvo_mkdb <folder>: creates the empty databases the program needs in
// folder (made when missing), and adds to existing files the tables they lack;
// what existing files hold is never changed.
#include <cstdio>

#include <QString>

#include "data/Schema.h"
#include "platform/system/RuntimeError.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: corvo_mkdb <carpeta>\n");
        return 2;
    }
    try {
        const QStringList created = Schema::createEmptyDatabases(QString::fromLocal8Bit(argv[1]));
        for (const QString& f : created)
            std::printf("creada %s\n", qPrintable(f));
        for (const QString& t : Schema::completeDatabases(QString::fromLocal8Bit(argv[1])))
            std::printf("tabla agregada %s\n", qPrintable(t));
    } catch (const RuntimeError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Description()));
        return 1;
    }
    return 0;
}
