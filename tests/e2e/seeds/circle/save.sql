-- A returning girl-cast player past the tutorial who has dated characters 1 to 3: six circle
-- posts published over the last two days (--now 1797998400), the oldest already liked.
CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT OR REPLACE INTO kv(key, value) VALUES
  ('first_login', 'false'),
  ('role_sex', 'girl'),
  ('role_name', '小明'),
  ('soundenable', 'true'),
  ('icon_id', '1'),
  ('girltalklist', '3#2#1'),
  ('boytalklist', '1'),
  ('guidetype', '17'),
  ('diamondsnums', '490'),
  ('smsnums', '30'),
  ('smssavedate', '1797998100'),
  ('friendnum', '3'),
  ('friendsmsnum', '6'),
  ('girlcirclerecord', '3-1#1-3#2-2#1-2#2-1#1-1'),
  ('girl3circledate1', '1797998355'),
  ('girl1circledate3', '1797994800'),
  ('girl2circledate2', '1797969600'),
  ('girl1circledate2', '1797940000'),
  ('girl2circledate1', '1797912000'),
  ('girl1circledate1', '1797825600'),
  ('girl1circledianzan1', 'true'),
  ('goodnum', '1');
