// The store on both engines: the schema's migrations from an empty database
// and from a database made before versions were kept, the PostgreSQL URL,
// and two stores on one PostgreSQL database racing for the same bookings.
#include "passwordhash.h"
#include "serverprocess.h"
#include "serverstore.h"
#include "testdatabase.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <atomic>
#include <barrier>
#include <latch>
#include <thread>

using Halvorn::PasswordRecord;
using Halvorn::ServerStore;

namespace {

const PasswordRecord kPassword{QByteArray("salt"), QByteArray("hash"), 1000};

// A database as the server made it before the schema had versions.
void makeUnversionedDatabase(const QString &path)
{
    withConnection(path, [](QSqlDatabase &db) {
        QSqlQuery q(db);
        for (const char *sql : {
                 "PRAGMA auto_vacuum=FULL",
                 "PRAGMA journal_mode=WAL",
                 "CREATE TABLE IF NOT EXISTS accounts (name TEXT PRIMARY KEY COLLATE NOCASE, salt BLOB NOT NULL,"
                 " hash BLOB NOT NULL, iterations INTEGER NOT NULL)",
                 "CREATE TABLE IF NOT EXISTS projects (name TEXT PRIMARY KEY COLLATE NOCASE, salt BLOB NOT NULL,"
                 " hash BLOB NOT NULL, iterations INTEGER NOT NULL, owner TEXT NOT NULL)",
                 "CREATE TABLE IF NOT EXISTS members (project TEXT NOT NULL COLLATE NOCASE REFERENCES"
                 " projects(name) ON DELETE CASCADE, user TEXT NOT NULL COLLATE NOCASE, PRIMARY KEY (project, user))",
                 "CREATE TABLE IF NOT EXISTS files (project TEXT NOT NULL COLLATE NOCASE REFERENCES"
                 " projects(name) ON DELETE CASCADE, name TEXT NOT NULL COLLATE NOCASE, owner TEXT NOT NULL,"
                 " booked_by TEXT NOT NULL COLLATE NOCASE DEFAULT '', content BLOB NOT NULL, PRIMARY KEY (project, name))",
                 "INSERT INTO accounts VALUES ('ann', x'01', x'02', 1000)",
                 "INSERT INTO accounts VALUES ('bob', x'03', x'04', 1000)",
                 "INSERT INTO projects VALUES ('Site', x'05', x'06', 1000, 'ann')",
                 "INSERT INTO members VALUES ('Site', 'ann')",
                 "INSERT INTO members VALUES ('Site', 'bob')",
                 "INSERT INTO files VALUES ('Site', 'index.htm', 'ann', 'bob', x'3c703e00ff')",
             }) {
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
        }
    });
}

// What every store holds after makeUnversionedDatabase's rows were written
// through it, on either engine.
void expectSiteKept(ServerStore &store)
{
    EXPECT_EQ(store.accountPassword("ANN"), (PasswordRecord{QByteArray("\x01"), QByteArray("\x02"), 1000}));
    EXPECT_EQ(store.projectName("site"), "Site");
    EXPECT_EQ(store.projectOwner("SITE"), "ann");
    EXPECT_EQ(store.projectsOwnedBy("Ann"), 1);
    EXPECT_TRUE(store.isMember("site", "BOB"));
    const auto file = store.file("site", "INDEX.HTM");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->bookedBy, "bob");
    EXPECT_EQ(file->size, 5);
    EXPECT_EQ(store.content("Site", "index.htm"), QByteArray("<p>\0\xff", 5));
    EXPECT_FALSE(store.bookOut("Site", "index.htm", "ann"));
    EXPECT_TRUE(store.bookIn("Site", "index.htm", "Bob"));
}

int storedVersion(const QString &database)
{
    int version = -1;
    withConnection(database, [&](QSqlDatabase &db) {
        version = sqlValue(db, QStringLiteral("SELECT version FROM schema_version")).toInt();
    });
    return version;
}

} // namespace

TEST(ServerStoreSchema, ADatabaseMadeBeforeVersionsOpensUpgradedWithItsData)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.db");
    makeUnversionedDatabase(path);
    for (int opening = 0; opening < 2; ++opening) {
        ServerStore store;
        QString error;
        ASSERT_TRUE(store.open(path, &error)) << error.toStdString();
        expectSiteKept(store);
        EXPECT_TRUE(store.bookOut("Site", "index.htm", "bob"));  // as it was
    }
    EXPECT_EQ(storedVersion(path), ServerStore::schemaVersion());
    withConnection(path, [](QSqlDatabase &db) {
        EXPECT_EQ(sqlValue(db, "SELECT count(*) FROM sqlite_master WHERE name = 'projects_by_owner'").toInt(), 1);
    });
}

TEST(ServerStoreSchema, AnEmptyDatabaseGetsTheWholeSchema)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.db");
    ServerStore store;
    QString error;
    ASSERT_TRUE(store.open(path, &error)) << error.toStdString();
    EXPECT_EQ(storedVersion(path), ServerStore::schemaVersion());
    ASSERT_TRUE(store.createAccount("Ann", kPassword));
    EXPECT_FALSE(store.createAccount("ANN", kPassword));
    ASSERT_TRUE(store.createProject("Site", kPassword, "Ann"));
    EXPECT_TRUE(store.isMember("SITE", "ann"));
}

TEST(ServerStoreSchema, ADatabaseOfANewerVersionIsRefusedUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("newer.db");
    {
        ServerStore store;
        QString error;
        ASSERT_TRUE(store.open(path, &error));
        ASSERT_TRUE(store.createAccount("ann", kPassword));
    }
    const int newer = ServerStore::schemaVersion() + 1;
    withConnection(path, [&](QSqlDatabase &db) {
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("UPDATE schema_version SET version = %1").arg(newer)));
    });
    ServerStore store;
    QString error;
    EXPECT_FALSE(store.open(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("version %1").arg(newer))) << error.toStdString();
    EXPECT_EQ(storedVersion(path), newer);
}

TEST(ServerStoreSchema, PostgresUrlsAreReadAndPasswordsRefused)
{
    struct Case
    {
        const char *url;
        bool accepted;
        const char *user, *host;
        int port;
        const char *database, *options;
    };
    const Case cases[] = {
        {"postgresql://halvorn@db.example:5433/halvorn", true, "halvorn", "db.example", 5433, "halvorn", ""},
        {"postgres://halvorn@db.example/halvorn", true, "halvorn", "db.example", -1, "halvorn", ""},
        {"postgresql:///halvorn", true, "", "", -1, "halvorn", ""},
        {"postgresql://ann@db/halvorn?sslmode=require", true, "ann", "db", -1, "halvorn", "sslmode=require"},
        {"postgresql://ann:secret@db/halvorn", false, "", "", 0, "", ""},
        {"postgresql://ann:@db/halvorn", false, "", "", 0, "", ""},
        {"postgresql://ann@db/halvorn?password=secret", false, "", "", 0, "", ""},
        {"postgresql://ann@db", false, "", "", 0, "", ""},
        {"postgresql://ann@db/", false, "", "", 0, "", ""},
        {"postgresql://ann@db:port/halvorn", false, "", "", 0, "", ""},
    };
    for (const Case &c : cases) {
        QString error;
        const auto address = Halvorn::parsePostgresUrl(c.url, &error);
        ASSERT_EQ(address.has_value(), c.accepted) << c.url;
        if (!c.accepted) {
            EXPECT_FALSE(error.isEmpty()) << c.url;
            continue;
        }
        EXPECT_EQ(address->user, c.user) << c.url;
        EXPECT_EQ(address->host, c.host) << c.url;
        EXPECT_EQ(address->port, c.port) << c.url;
        EXPECT_EQ(address->database, c.database) << c.url;
        EXPECT_EQ(address->options, c.options) << c.url;
    }
    EXPECT_TRUE(Halvorn::isPostgresUrl("postgresql://db/x"));
    EXPECT_FALSE(Halvorn::isPostgresUrl("/var/lib/halvorn/postgresql.db"));
}

TEST(ServerStoreSchema, TheServerRefusesAPasswordInTheUrlAndABackupOfPostgres)
{
    struct Case
    {
        QStringList arguments;
        const char *message;
    };
    const Case cases[] = {
        {{"--port", "0", "--http-port", "0", "--database", "postgresql://ann:secret@127.0.0.1:1/halvorn"}, "~/.pgpass"},
        {{"--backup", "/tmp/copy.db", "--database", "postgresql://ann@127.0.0.1:1/halvorn"}, "pg_dump"},
    };
    for (const Case &c : cases) {
        QProcess server;
        server.start(QStringLiteral(HALVORN_SERVER_PATH), c.arguments);
        ASSERT_TRUE(server.waitForFinished(10000));
        EXPECT_EQ(server.exitCode(), 1);
        const QByteArray errors = server.readAllStandardError();
        EXPECT_TRUE(errors.contains(c.message)) << errors.constData();
        EXPECT_FALSE(errors.contains("secret")) << errors.constData();
    }
}

class PostgreSQLStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_TEST_POSTGRESQL();
        database = newPostgresDatabase();
        ASSERT_FALSE(database.isEmpty()) << "cannot create a database on " << testPostgresServer().toStdString();
    }

    QString database;
};

TEST_F(PostgreSQLStore, ServersStartingTogetherOnAnEmptyDatabaseCreateTheSchemaOnce)
{
    constexpr int kServers = 4;
    std::latch start(kServers);
    std::atomic<int> opened = 0;
    std::vector<std::thread> servers;
    for (int i = 0; i < kServers; ++i) {
        servers.emplace_back([&] {
            ServerStore store;
            QString error;
            start.arrive_and_wait();
            if (store.open(database, &error))
                ++opened;
            else
                ADD_FAILURE() << error.toStdString();
        });
    }
    for (std::thread &t : servers)
        t.join();
    EXPECT_EQ(opened, kServers);

    ServerStore store;
    QString error;
    ASSERT_TRUE(store.open(database, &error)) << error.toStdString();
    EXPECT_EQ(store.engine(), ServerStore::Engine::PostgreSql);
    EXPECT_TRUE(store.answers());
    EXPECT_GT(store.fileBytes(), 0);
    withConnection(database, [](QSqlDatabase &db) {
        EXPECT_EQ(sqlValue(db, "SELECT count(*) FROM schema_version").toInt(), 1);
        EXPECT_EQ(sqlValue(db, "SELECT version FROM schema_version").toInt(), ServerStore::schemaVersion());
        EXPECT_EQ(sqlValue(db, "SELECT count(*) FROM pg_indexes WHERE indexname = 'projects_by_owner'").toInt(), 1);
    });
}

TEST_F(PostgreSQLStore, NamesIgnoreCaseAndContentKeepsEveryByte)
{
    ServerStore store;
    QString error;
    ASSERT_TRUE(store.open(database, &error)) << error.toStdString();
    ASSERT_TRUE(store.createAccount("ann", {QByteArray("\x01"), QByteArray("\x02"), 1000}));
    ASSERT_TRUE(store.createAccount("bob", kPassword));
    EXPECT_FALSE(store.createAccount("ANN", kPassword));
    ASSERT_TRUE(store.createProject("Site", {QByteArray("\x05"), QByteArray("\x06"), 1000}, "ann"));
    EXPECT_FALSE(store.createProject("SITE", kPassword, "bob"));
    store.addMember("site", "BOB");
    store.addMember("Site", "bob");  // already a member: no change, no failure
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every.append(char(b));
    ASSERT_TRUE(store.addFile("Site", "index.htm", "ann", QByteArray("<p>\0\xff", 5)));
    ASSERT_TRUE(store.addFile("Site", "all.bin", "ann", every));
    EXPECT_FALSE(store.addFile("site", "INDEX.htm", "bob", "again"));
    ASSERT_TRUE(store.bookOut("site", "index.htm", "bob"));
    expectSiteKept(store);
    EXPECT_EQ(store.content("SITE", "ALL.BIN"), every);
    EXPECT_EQ(store.projectBytes("site"), 5 + 256);
    EXPECT_EQ(store.fileCount("site"), 2);
    EXPECT_TRUE(store.removeMember("SITE", "Bob"));
    EXPECT_FALSE(store.isMember("site", "bob"));
    EXPECT_TRUE(store.removeProject("site"));
    EXPECT_EQ(store.projectCount(), 0);
    EXPECT_EQ(store.fileCount("site"), 0);
}

TEST_F(PostgreSQLStore, TwoServersNeverBookOneFileOutToTwoUsers)
{
    constexpr int kFiles = 300;
    {
        ServerStore store;
        QString error;
        ASSERT_TRUE(store.open(database, &error)) << error.toStdString();
        ASSERT_TRUE(store.createProject("Race", kPassword, "ann"));
        for (int i = 0; i < kFiles; ++i)
            ASSERT_TRUE(store.addFile("Race", QStringLiteral("f%1.htm").arg(i), "ann", "x"));
    }
    // Two servers, each with its connection, both booking every file.
    const QStringList users = {"ann", "bob"};
    std::vector<std::vector<bool>> won(users.size(), std::vector<bool>(kFiles, false));
    // Both reach each file together.
    std::barrier together(users.size());
    std::vector<std::thread> servers;
    for (int u = 0; u < users.size(); ++u) {
        servers.emplace_back([&, u] {
            ServerStore store;
            QString error;
            const bool ok = store.open(database, &error);
            EXPECT_TRUE(ok) << error.toStdString();
            for (int i = 0; i < kFiles; ++i) {
                together.arrive_and_wait();
                if (ok)
                    won[u][i] = store.bookOut("Race", QStringLiteral("f%1.htm").arg(i), users[u]);
            }
        });
    }
    for (std::thread &t : servers)
        t.join();

    ServerStore store;
    QString error;
    ASSERT_TRUE(store.open(database, &error)) << error.toStdString();
    int wonByAnn = 0;
    for (int i = 0; i < kFiles; ++i) {
        ASSERT_NE(won[0][i], won[1][i]) << "file " << i << (won[0][i] ? " went to both" : " went to nobody");
        const auto file = store.file("Race", QStringLiteral("f%1.htm").arg(i));
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->bookedBy, won[0][i] ? "ann" : "bob") << i;
        wonByAnn += won[0][i];
    }
    // The loser of each file cannot change it or give it back.
    for (int i = 0; i < kFiles; ++i) {
        const QString loser = won[0][i] ? "bob" : "ann";
        EXPECT_FALSE(store.updateFile("Race", QStringLiteral("f%1.htm").arg(i), loser, "y"));
        EXPECT_FALSE(store.bookIn("Race", QStringLiteral("f%1.htm").arg(i), loser));
    }
    std::printf("ann won %d of %d files, bob %d\n", wonByAnn, kFiles, kFiles - wonByAnn);
}
