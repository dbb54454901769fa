-- The sample lane's own rows, for the SQLite database of the data source "Lane": the
-- counter entry of its database list "LaneCounters". Running it again changes nothing.
INSERT OR IGNORE INTO StorageList (ListType, UniqueID, Value)
    VALUES ('LaneCounters', 'Lane', '<LaneCounters><Opened>0</Opened></LaneCounters>');
