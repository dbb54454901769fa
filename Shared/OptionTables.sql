-- The database option tables of the sample store (store 1), with one store-wide row.
CREATE TABLE IF NOT EXISTS X_OPTION_LEVELS (STORE_NUM INTEGER, OPTION_LEVEL VARCHAR(64), OPTION_ORDER INTEGER);
CREATE TABLE IF NOT EXISTS X_OPTION_LIST (STORE_NUM INTEGER, LANE_NUMBER INTEGER, OPTION_LEVEL VARCHAR(64), OPTION_DATA BLOB);
INSERT INTO X_OPTION_LEVELS VALUES (1, 'Store', 1);
INSERT INTO X_OPTION_LIST VALUES (1, 0, 'Store',
  '<BehavioralConfigValues><Config Name="StoreName"><Value>Sample Store (database)</Value></Config></BehavioralConfigValues>');
