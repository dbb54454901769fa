-- The table behind the database storage lists, for the SQLite database of the data
-- source "Lane". Run once when the lane database is set up; running it again changes
-- nothing. The queries that read and write it are in DBConfig.xml.

-- One row per entry: its list type, its key and its XML value.
CREATE TABLE IF NOT EXISTS StorageList (
    ListType TEXT NOT NULL,
    UniqueID TEXT NOT NULL,
    Value    TEXT NOT NULL,
    PRIMARY KEY (ListType, UniqueID)
);
