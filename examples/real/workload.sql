-- A workload for the profiled SQLite shell: tables, indexes, inserts in a
-- transaction, joins, grouping, sorting, a recursive query, an update and a delete.
CREATE TABLE customer(id INTEGER PRIMARY KEY, name TEXT, city TEXT);
CREATE TABLE orders(id INTEGER PRIMARY KEY, customer INTEGER, amount REAL, day TEXT);
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
  INSERT INTO customer SELECT i, 'name' || i, 'city' || (i % 37) FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000)
  INSERT INTO orders SELECT i, (i * 7919) % 5000 + 1, (i % 1000) / 7.0,
                            date('2024-01-01', '+' || (i % 365) || ' days') FROM n;
COMMIT;
CREATE INDEX orders_customer ON orders(customer);
SELECT c.city, count(*), sum(o.amount), avg(o.amount) FROM customer c JOIN orders o ON o.customer = c.id
  GROUP BY c.city ORDER BY sum(o.amount) DESC LIMIT 10;
SELECT name, (SELECT max(amount) FROM orders WHERE customer = customer.id) FROM customer
  WHERE id % 50 = 0 ORDER BY name;
SELECT strftime('%m', day) AS month, count(*) FROM orders GROUP BY month ORDER BY month;
UPDATE orders SET amount = amount * 1.1 WHERE day LIKE '2024-03%';
DELETE FROM orders WHERE amount < 1;
SELECT count(*), total(amount) FROM orders;
CREATE TABLE words AS WITH RECURSIVE w(i, s) AS (SELECT 1, 'a' UNION ALL SELECT i + 1, s || char(97 + i % 26) FROM w WHERE i < 300) SELECT * FROM w;
SELECT length(group_concat(upper(s), ',')) FROM words;
VACUUM;
