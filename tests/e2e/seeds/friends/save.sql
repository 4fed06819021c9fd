-- A returning girl-cast player at the tutorial's end (every liking change points at the
-- contacts) with 490 diamonds: characters 1 to 3 met, and
-- only character 16 left for the scan to find.
CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT OR REPLACE INTO kv(key, value) VALUES
  ('first_login', 'false'),
  ('role_sex', 'girl'),
  ('role_name', '小明'),
  ('soundenable', 'true'),
  ('icon_id', '1'),
  ('girltalklist', '1'),
  ('boytalklist', '1'),
  ('girlkeeplist', '1'),
  ('girlmaximpression1', '82'),
  ('girlremainsweepids', '16'),
  ('guidetype', '19'),
  ('diamondsnums', '490'),
  ('smsnums', '50'),
  ('smssavedate', '1797998100');
