-- Admin procedures: refused to others without a trace, audited when they act, and the
-- founder rule.
begin;
select * from no_plan();
call tests.seed();

insert into public.messages (id, sender, room, body) overriding system value
  values (101, tests.uid('bob'), 'genel', 'kotu soz');
insert into public.message_reports (id, message_id, reporter, sender, room, snapshot, reason) overriding system value
  values (201, 101, tests.uid('alice'), tests.uid('bob'), 'genel', 'kotu soz', 'hakaret');
insert into public.bug_reports (id, user_id, title, body) overriding system value
  values (301, tests.uid('alice'), 'Çöküyor', 'Açılışta uygulama kapanıyor.');
insert into public.password_reset_requests (id, user_id, contact) overriding system value
  values (401, tests.uid('bob'), 'bob@example.com');
insert into public.app_releases (id, version, url, sha256, channel) overriding system value
  values (501, '1.0.9', 'https://example.com/a.exe', repeat('a', 64), 'windows');

-- Everything an admin procedure may change, as one fingerprint.
create function pg_temp.state() returns text language sql as $$
  select md5(concat_ws('|',
    (select string_agg(concat_ws(',', id, is_admin, badges, department), ';' order by id) from public.profiles),
    (select string_agg(user_id::text, ';' order by user_id) from public.suspensions),
    (select string_agg(id || body, ';' order by id) from public.messages),
    (select string_agg(id || status || coalesce(message_id::text, '-'), ';' order by id) from public.message_reports),
    (select string_agg(id || status || coalesce(admin_note, '-'), ';' order by id) from public.bug_reports),
    (select string_agg(id::text, ';' order by id) from public.password_reset_requests),
    (select string_agg(key || enabled, ';' order by key) from public.app_flags),
    (select string_agg(id || version || active, ';' order by id) from public.app_releases),
    (select count(*) from public.audit_log)))
$$;

-- Runs a call as the user; answers its outcome and how many audit rows it wrote.
create function pg_temp.act(p_who text, p_sql text) returns text language plpgsql as $$
declare
  before bigint := (select count(*) from public.audit_log);
  outcome text := tests.try_as(tests.uid(p_who), p_sql);
begin
  return outcome || ' +' || ((select count(*) from public.audit_log) - before);
end
$$;

create temp table calls (n int, sql text, effect text);
insert into calls values
  (1, $$select public.admin_stats()$$, $$true$$),
  (2, $$select public.admin_set_flag('ois_for_everyone', true)$$,
      $$(select enabled from public.app_flags where key = 'ois_for_everyone')$$),
  (3, $$select public.admin_set_suspended(tests.uid('bob'), true)$$,
      $$exists (select 1 from public.suspensions where user_id = tests.uid('bob'))$$),
  (4, $$select public.admin_set_suspended(tests.uid('mallory'), false)$$,
      $$not exists (select 1 from public.suspensions where user_id = tests.uid('mallory'))$$),
  (5, $$select public.admin_set_admin(tests.uid('bob'), true)$$,
      $$(select is_admin from public.profiles where id = tests.uid('bob'))$$),
  (6, $$select public.admin_set_badges(tests.uid('bob'), array['gelistirici', 'Destekçi'])$$,
      $$(select badges = array['gelistirici', 'Destekçi'] from public.profiles where id = tests.uid('bob'))$$),
  (7, $$select public.admin_dismiss_password_reset(401)$$,
      $$not exists (select 1 from public.password_reset_requests where id = 401)$$),
  (8, $$select public.admin_resolve_report(201, 'resolved')$$,
      $$(select status = 'resolved' from public.message_reports where id = 201)$$),
  (9, $$select public.admin_delete_message(101)$$,
      $$not exists (select 1 from public.messages where id = 101)
        and (select message_id is null from public.message_reports where id = 201)$$),
  (10, $$select public.admin_set_bug(301, 'working', '  bakıyoruz ')$$,
      $$(select status = 'working' and admin_note = 'bakıyoruz' from public.bug_reports where id = 301)$$),
  (11, $$select public.admin_publish_release_for('windows', ' 1.2.3 ', 'https://example.com/b.exe', upper(repeat('b', 64)), '', true)$$,
      $$exists (select 1 from public.app_releases where version = '1.2.3' and sha256 = repeat('b', 64)
                and notes is null and mandatory and active and channel = 'windows')$$),
  (12, $$select public.admin_set_release_active(501, false)$$,
      $$(select not active from public.app_releases where id = 501)$$),
  (13, $$select public.admin_delete_user(tests.uid('carol'))$$,
      $$not exists (select 1 from auth.users where email like 'carol@%')
        and not exists (select 1 from public.profiles where username = 'carol')$$);

-- A non-admin, and an anonymous caller, are refused every call; nothing changes.
create temp table before_state as select pg_temp.state() as s;
select is(pg_temp.act('alice', sql), '42501: yetkisiz +0', 'non-admin refused: ' || sql) from calls order by n;
select is(split_part(tests.try_as(null, sql), ':', 1), '42501', 'anon refused: ' || sql) from calls order by n;
select is(split_part(pg_temp.act('mallory', sql), ':', 1), '42501', 'suspended non-admin refused: ' || sql)
from calls where n = 2;
select is(pg_temp.state(), (select s from before_state), 'refused calls wrote nothing');

-- An admin's calls act and each writes one audit row (reading the statistics writes none).
select is(pg_temp.act('admin', c.sql), case when c.n = 1 then 'ok +0' else 'ok +1' end, 'admin acts: ' || c.sql)
from calls c order by c.n;
create function pg_temp.holds(p_sql text) returns boolean language plpgsql as $$
declare r boolean; begin execute 'select ' || p_sql into r; return r; end $$;
select ok(pg_temp.holds(effect), 'effect of call ' || n) from calls order by n;
select is((select actor_name from public.audit_log order by id desc limit 1), 'admin', 'audit rows name the acting admin');

select is(tests.value_as(tests.uid('admin'), 'public.admin_stats()') - 'by_dept',
  '{"users": 5, "suspended": 1, "bugs_open": 1, "reports_open": 0, "messages": 0}'::jsonb,
  'statistics count users, suspensions, open (and worked-on) bugs, open complaints, messages');
select is(tests.value_as(tests.uid('admin'), 'public.admin_stats()') -> 'by_dept',
  '[{"department": "Fizik", "n": 3}, {"department": "Bilgisayar Mühendisliği", "n": 2}]'::jsonb,
  'users per department, largest first');

-- Direct messages are not the admins' to read or delete: the same answer as for a missing
-- id, nothing deleted, nothing recorded. A deletion's record names no text of the message.
insert into public.messages (id, sender, recipient, room, body) overriding system value
  values (102, tests.uid('alice'), tests.uid('bob'), null, 'gizli dm metni'),
         (103, tests.uid('bob'), null, 'dept:Fizik', 'oda metni');
select is(pg_temp.act(who, format('select public.admin_delete_message(%s)', mid)), expected, who || ': ' || why)
from (values
  ('admin', 102, 'P0002: Mesaj bulunamadı. +0', 'a direct message is refused like a missing one'),
  ('founder', 102, 'P0002: Mesaj bulunamadı. +0', 'by a founder too'),
  ('admin', 99999, 'P0002: Mesaj bulunamadı. +0', 'a missing id'),
  ('admin', 103, 'ok +1', 'a department-room message is deleted'))
  as t(who, mid, expected, why);
select ok(exists (select 1 from public.messages where id = 102), 'the direct message stays');
select results_eq($$select target, detail from public.audit_log where action = 'delete_message' order by id$$,
  $$values ('bob'::text, 'genel'::text), ('bob', 'dept:Fizik')$$,
  'deletion records name the sender and the room, not the text');

-- Arguments are checked.
select is(tests.try_as(tests.uid('admin'), sql), expected, why)
from (values
  ($$select public.admin_publish_release_for('windows', '1.2', 'http://example.com/a.exe', repeat('a', 64), null, false)$$,
   '22023: İndirme adresi https:// ile başlamalı.', 'a release address must be https'),
  ($$select public.admin_publish_release_for('windows', '1.2.3.4.5', 'https://example.com/a.exe', repeat('a', 64), null, false)$$,
   '22023: Sürüm en fazla dört sayıdan oluşmalı (örn. 1.0.1).', 'a version has at most four numbers'),
  ($$select public.admin_publish_release_for('windows', '1.2', 'https://example.com/a.exe', repeat('g', 64), null, false)$$,
   '22023: SHA-256 64 onaltılık karakter olmalı.', 'the digest is 64 hexadecimal digits'),
  ($$select public.admin_publish_release_for('linux', '1.2', 'https://example.com/a.exe', repeat('a', 64), null, false)$$,
   '22023: Geçersiz kanal.', 'only known channels'),
  ($$select public.admin_set_badges(tests.uid('bob'), array['a','b','c','d','e','f','g','h','i'])$$,
   '22023: Rozetler geçersiz: en fazla 8 rozet, her biri 1-20 karakter.', 'at most eight badges'),
  ($$select public.admin_set_badges(tests.uid('bob'), array['  '])$$,
   '22023: Rozetler geçersiz: en fazla 8 rozet, her biri 1-20 karakter.', 'no blank badge'),
  ($$select public.admin_set_bug(301, 'fixed', null)$$, '22023: Geçersiz durum.', 'only the four bug states'),
  ($$select public.admin_resolve_report(201, 'open')$$, '22023: Geçersiz durum.', 'a complaint closes as resolved or dismissed'),
  ($$select public.admin_set_flag('yok_boyle', true)$$, 'P0002: Bilinmeyen ayar.', 'unknown flags are refused'),
  ($$select public.admin_set_admin(gen_random_uuid(), true)$$, 'P0002: Kullanıcı bulunamadı.', 'unknown users are refused'))
  as t(sql, expected, why);

-- Founder rule, both ways.
select is(tests.try_as(tests.uid(who), sql), expected, who || ': ' || why)
from (values
  ('admin', $$select public.admin_set_badges(tests.uid('alice'), array['kurucu'])$$,
   '42501: Sadece kurucu, kurucu rozetini verebilir ya da alabilir.', 'cannot give kurucu'),
  ('admin', $$select public.admin_set_badges(tests.uid('founder'), '{}')$$,
   '42501: Sadece kurucu, kurucu rozetini verebilir ya da alabilir.', 'cannot take kurucu'),
  ('admin', $$select public.admin_set_admin(tests.uid('founder'), false)$$,
   '42501: Bu işlem için kurucu rozeti gerekli.', 'cannot take a founder''s admin flag'),
  ('admin', $$select public.admin_set_suspended(tests.uid('founder'), true)$$,
   '42501: Bu işlem için kurucu rozeti gerekli.', 'cannot suspend a founder'),
  ('admin', $$select public.admin_delete_user(tests.uid('founder'))$$,
   '42501: Bu işlem için kurucu rozeti gerekli.', 'cannot delete a founder'),
  ('founder', $$select public.admin_set_badges(tests.uid('alice'), array['kurucu', 'gelistirici'])$$,
   'ok', 'gives kurucu'),
  ('founder', $$select public.admin_set_admin(tests.uid('admin'), false)$$, 'ok', 'acts on other admins'),
  ('founder', $$select public.admin_set_badges(tests.uid('alice'), array['gelistirici'])$$, 'ok', 'takes kurucu'),
  ('founder', $$select public.admin_delete_user(tests.uid('founder'))$$,
   '22023: Kendi hesabını buradan silemezsin.', 'cannot delete the own account here'))
  as t(who, sql, expected, why);
select is((select badges from public.profiles where id = tests.uid('alice')), array['gelistirici'], 'founder changes applied');

-- No custom badge passes for a reserved one, in any case or spelling, not even from a
-- founder; the fixed badges themselves, exactly so written, stay.
select is(tests.try_as(tests.uid('founder'), format('select public.admin_set_badges(%L, %L)', tests.uid('alice'), badges)),
          expected, 'badges ' || badges::text)
from (values
  (array['admin'], '22023: Rozetler geçersiz: "admin" ayrılmış bir rozet adı, özel rozet olamaz.'),
  (array['Destekçi', 'Admin'], '22023: Rozetler geçersiz: "Admin" ayrılmış bir rozet adı, özel rozet olamaz.'),
  (array['ADMİN'], '22023: Rozetler geçersiz: "ADMİN" ayrılmış bir rozet adı, özel rozet olamaz.'),
  (array['admın'], '22023: Rozetler geçersiz: "admın" ayrılmış bir rozet adı, özel rozet olamaz.'),
  (array['Kurucu'], '22023: Rozetler geçersiz: "Kurucu" ayrılmış bir rozet adı, özel rozet olamaz.'),
  (array[' kurucu'], '22023: Rozetler geçersiz: " kurucu" ayrılmış bir rozet adı, özel rozet olamaz.'),
  (array['KURUCU'], '22023: Rozetler geçersiz: "KURUCU" ayrılmış bir rozet adı, özel rozet olamaz.'),
  (array['GELİŞTİRİCİ'], '22023: Rozetler geçersiz: "GELİŞTİRİCİ" ayrılmış bir rozet adı, özel rozet olamaz.'),
  (array['Geliştirici'], '22023: Rozetler geçersiz: "Geliştirici" ayrılmış bir rozet adı, özel rozet olamaz.'),
  (array['GELISTIRICI'], '22023: Rozetler geçersiz: "GELISTIRICI" ayrılmış bir rozet adı, özel rozet olamaz.'),
  (array['gelistirici', 'Kurucular', 'adminler'], 'ok'))
  as t(badges, expected);
select is((select badges from public.profiles where id = tests.uid('alice')),
          array['gelistirici', 'Kurucular', 'adminler'], 'only the last badge list was stored');

-- The password-reset edge function's checks (service role only).
update public.profiles set is_admin = true where id = tests.uid('admin');
-- bob was made an admin above; as a student again he may be reset
update public.profiles set is_admin = false where id = tests.uid('bob');
select is(tests.value_as(tests.service_id(), format('public.service_admin_reset_check(%L, %L)', tests.uid(actor), tests.uid(target))) ->> 'status',
          expected, actor || ' resets ' || target)
from (values ('alice', 'bob', 'not_admin'), ('admin', 'bob', 'ok'), ('admin', 'mallory', 'ok'), ('founder', 'bob', 'ok'),
             ('admin', 'founder', 'founder'),
             -- as in the console, never for an admin: not another one, not the own account
             ('founder', 'admin', 'target_admin'), ('admin', 'admin', 'target_admin'),
             ('founder', 'founder', 'target_admin')) t(actor, target, expected);
insert into public.password_reset_requests (user_id, contact) values (tests.uid('bob'), 'tekrar');
select is(pg_temp.act('alice', format('select public.service_admin_reset_done(%L, %L)', tests.uid('admin'), tests.uid('bob'))),
  '42501: permission denied for function service_admin_reset_done +0', 'users cannot record a reset');
select is(tests.try_as(tests.service_id(), format('select public.service_admin_reset_done(%L, %L)', tests.uid('admin'), tests.uid('bob'))),
  'ok', 'the service records a reset');
select results_eq($$select action, target from public.audit_log order by id desc limit 1$$,
  $$values ('reset_password', 'bob')$$, 'a reset is audited');
select is((select count(*)::int from public.password_reset_requests where user_id = tests.uid('bob')), 0,
  'a reset closes the user''s open request and drops its contact');

-- Admin-only tables: writes by others fail loudly rather than touching zero rows.
insert into public.announcements (id, title, body, active) overriding system value
  values (601, 'Açık', 'metin', true), (602, 'Kapalı', 'metin', false);
select is(tests.try_as(tests.uid(who), sql), expected, who || ': ' || why)
from (values
  ('alice', $$insert into public.announcements (title, body) values ('x', 'y')$$, '42501: yetkisiz', 'cannot publish'),
  ('alice', $$update public.announcements set active = false where id = 601$$, '42501: yetkisiz', 'cannot switch off'),
  ('alice', $$update public.announcements set active = true where id = 999$$, '42501: yetkisiz', 'even no row is refused'),
  ('alice', $$delete from public.announcements where id = 601$$, '42501: yetkisiz', 'cannot delete'),
  ('admin', $$insert into public.announcements (title, body, active) values ('Yeni', 'metin', true)$$, 'ok', 'publishes'),
  ('admin', $$update public.announcements set active = true where id = 602$$, 'ok', 'switches on'),
  ('admin', $$delete from public.announcements where id = 601$$, 'ok', 'deletes'),
  ('alice', $$insert into public.app_releases (version, url, sha256) values ('9.9', 'https://e.com/x', repeat('a', 64))$$,
   '42501: permission denied for table app_releases', 'cannot write releases'),
  ('admin', $$update public.app_releases set active = true$$,
   '42501: permission denied for table app_releases', 'releases change only through procedures'),
  ('alice', $$insert into public.audit_log (action) values ('sahte')$$,
   '42501: permission denied for table audit_log', 'cannot write the audit log'),
  ('alice', $$update public.app_flags set enabled = true$$,
   '42501: permission denied for table app_flags', 'cannot switch flags'))
  as t(who, sql, expected, why);

-- Admin table writes and release uploads are audited like the procedures: one row per
-- changed row, naming the admin, the action and the row.
create temp table audit_mark as select coalesce(max(id), 0) as id from public.audit_log;
select is(pg_temp.act(who, sql), expected, who || ', audit: ' || why)
from (values
  ('admin', $$insert into public.announcements (title, body) values ('Duyuru', 'metin')$$, 'ok +1', 'publishing'),
  ('admin', $$update public.announcements set active = false where title = 'Duyuru'$$, 'ok +1', 'switching'),
  ('admin', $$update public.announcements set body = 'yeni metin' where title = 'Duyuru'$$, 'ok +1', 'editing'),
  ('admin', $$delete from public.announcements where title = 'Duyuru'$$, 'ok +1', 'deleting'),
  ('admin', $$update public.announcements set active = false where id = 999$$, 'ok +0', 'no row, no record'),
  ('alice', $$delete from public.announcements where id = 602$$, '42501: yetkisiz +0', 'a refused write'),
  ('admin', $$insert into storage.objects (bucket_id, name) values ('releases', 'Zelvora-2.0.exe')$$, 'ok +1',
   'uploading a release file'),
  ('admin', $$delete from storage.objects where bucket_id = 'releases' and name = 'Zelvora-2.0.exe'$$, 'ok +1',
   'deleting a release file'),
  ('admin', format($$insert into storage.objects (bucket_id, name) values ('course-pdfs', '%s/a.pdf')$$, tests.uid('admin')),
   'ok +0', 'an own course PDF is no admin action'))
  as t(who, sql, expected, why);
select is(pg_temp.act('alice', $$insert into storage.objects (bucket_id, name) values ('releases', 'Sahte.exe')$$)
  ~ '^42501: .* \+0$', true, 'a refused upload writes no record');
select results_eq(
  $$select actor_name, action, coalesce(detail, target) from public.audit_log
    where id > (select id from audit_mark) order by id$$,
  $$values ('admin', 'publish_announcement', 'Duyuru'), ('admin', 'set_announcement_active', 'false'),
           ('admin', 'edit_announcement', 'Duyuru'), ('admin', 'delete_announcement', 'Duyuru'),
           ('admin', 'upload_release', 'Zelvora-2.0.exe'), ('admin', 'delete_release_file', 'Zelvora-2.0.exe')$$,
  'the records name the admin, the action and the row');
select is((select count(*)::int from public.audit_log a join public.announcements n on a.target = n.id::text
           where a.id > (select id from audit_mark)), 0, 'announcement records carry the row id (gone now)');
select is((select count(distinct target)::int from public.audit_log
           where id > (select id from audit_mark) and action like '%announcement'), 1,
  'all four records point at the same announcement');

select is(tests.rows_as(tests.uid('alice'), 'select title from public.announcements order by title'),
  '[{"title": "Kapalı"}, {"title": "Yeni"}]'::jsonb, 'users read the active announcements');
insert into public.announcements (title, body, active) values ('Taslak', 'metin', false);
select is(tests.count_as(tests.uid('admin'), 'select * from public.announcements'), 3::bigint, 'admins read all of them');
select is(tests.count_as(tests.uid(who), sql), n::bigint, who || ' reads ' || sql)
from (values ('alice', 'select * from public.audit_log', 0), ('alice', 'select * from public.app_releases', 0),
             ('alice', 'select * from public.suspensions', 0), ('bob', 'select * from public.suspensions', 1),
             ('admin', 'select * from public.suspensions', 1)) t(who, sql, n);
select is(tests.value_as(null, $$(select enabled from public.app_flags where key = 'ois_for_everyone')$$),
  'true'::jsonb, 'flags are readable while signed out');

select * from finish();
rollback;
