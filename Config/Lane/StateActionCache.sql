-- The tables behind the state engine's cache of state actions, for the SQLite database
-- of the data source "Lane". Run once when the lane database is set up; running it again
-- changes nothing. The queries that read and write these tables are in DBConfig.xml.

-- One row per cached action item: the item's XML under the table's cache identifier
-- (AppName), the state, the trigger ("PreStateTrigger" and "PostStateTrigger" for a
-- state's entry and exit items) and the item's position in its list.
CREATE TABLE IF NOT EXISTS StateActionCache (
    AppName     TEXT    NOT NULL,
    CacheState  INTEGER NOT NULL DEFAULT 0,
    StateName   TEXT    NOT NULL,
    TriggerName TEXT    NOT NULL,
    Transient   INTEGER NOT NULL DEFAULT 0,
    ItemIndex   INTEGER NOT NULL,
    ActionXML   TEXT    NOT NULL,
    PRIMARY KEY (AppName, StateName, TriggerName, ItemIndex)
);

-- The three names of a cached state table.
CREATE TABLE IF NOT EXISTS StateTableDefinition (
    AppName       TEXT PRIMARY KEY,
    ActionMap     TEXT NOT NULL DEFAULT '',
    InitialState  TEXT NOT NULL DEFAULT '',
    TriggerFilter TEXT NOT NULL DEFAULT ''
);

-- Removing a table's definition removes every cached row of that table with it, in the
-- same statement (so in one transaction): a later cached start never rebuilds a state or
-- trigger the configuration no longer has. Replacing the definition (INSERT OR REPLACE)
-- fires no delete trigger, so storing a table keeps the rows just cached.
CREATE TRIGGER IF NOT EXISTS StateTableDefinitionRemoved AFTER DELETE ON StateTableDefinition BEGIN DELETE FROM StateActionCache WHERE AppName = OLD.AppName; END;

-- Whether the state tables must be read again from configuration at the next start
-- (anything but 0). Set to 0 by whoever knows the configuration has not changed since
-- the cache was filled; a fresh database always reloads.
CREATE TABLE IF NOT EXISTS StateCacheControl (
    ReloadRequired INTEGER NOT NULL
);
INSERT INTO StateCacheControl (ReloadRequired)
    SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM StateCacheControl);
