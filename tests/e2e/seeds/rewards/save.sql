-- A returning girl-cast player past the tutorial: tiers of "friend" and "sendsms" waiting, the
-- "diamond" achievement at level 1 just short of 500, and 30 SMS refilling since 300 s before the
-- script's start (--now 1797998400).
CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT OR REPLACE INTO kv(key, value) VALUES
  ('first_login', 'false'),
  ('role_sex', 'girl'),
  ('role_name', '小明'),
  ('soundenable', 'true'),
  ('icon_id', '1'),
  ('girltalklist', '1'),
  ('boytalklist', '1'),
  ('guidetype', '17'),
  ('diamondsnums', '490'),
  ('smsnums', '30'),
  ('smssavedate', '1797998100'),
  ('friendnum', '1'),
  ('sendsmsnum', '60'),
  ('diamondlevel', '1');
