-- A girl-cast player who has just won a first date with character 1: its first circle post is
-- queued, due 10 s after the script's start (--now 1797998400).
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
  ('diamondsnums', '100'),
  ('smsnums', '30'),
  ('smssavedate', '1797998100'),
  ('friendnum', '1'),
  ('noticeinfo', 'girl1-1797998400-10-1');
