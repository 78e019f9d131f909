// The bare start of the embedded server on the working directory's data:
// connect to the program's database, run SELECT 1, say "ready" and end.
// The baseline of the start benchmarks, in their own process and in
// pelvar_bare_engine.
#pragma once

#include <mysql.h>

#include <cstdio>

namespace bare {

inline int start() {
    static char a0[] = "bare", a1[] = "--basedir=.", a2[] = "--datadir=data", a3[] = "--skip-innodb",
                a4[] = "--skip-grant-tables", a5[] = "--lower-case-table-names=1",
                a6[] = "--default-storage-engine=MyISAM";
    char* args[] = {a0, a1, a2, a3, a4, a5, a6, nullptr};
    static char g0[] = "embedded";
    char* groups[] = {g0, nullptr};
    if (mysql_library_init(7, args, groups)) return 1;
    MYSQL* m = mysql_init(nullptr);
    mysql_options(m, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
    if (!mysql_real_connect(m, nullptr, nullptr, nullptr, "pelvar_22x_2019", 0, nullptr, 0)) return 2;
    if (mysql_query(m, "SELECT 1")) return 3;
    mysql_free_result(mysql_store_result(m));
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    mysql_close(m);
    mysql_library_end();
    return 0;
}

} // namespace bare
