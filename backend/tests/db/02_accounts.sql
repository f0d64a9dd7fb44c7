-- The sign-up trigger and profile rights.
begin;
select * from no_plan();
call tests.seed();

-- Sign-up: the profile takes names, department and faculty; never rights.
insert into auth.users (id, email, raw_user_meta_data) values
  ('11111111-1111-4111-8111-111111111111', 'ayse.k@ogr.example.edu.tr',
   '{"username": " Ayse.K ", "first_name": "  Ayşe ", "last_name": "", "department": "Fizik",
     "faculty": "Fen", "is_admin": true, "badges": ["kurucu"], "consent_ai": true}');
select results_eq(
  $$select username, first_name, last_name, department, faculty, is_admin, badges
    from public.profiles where id = '11111111-1111-4111-8111-111111111111'$$,
  $$values ('ayse.k', 'Ayşe', null::text, 'Fizik', 'Fen', false, '{}'::text[])$$,
  'sign-up keeps names and department, ignores is_admin and badges in the metadata');

select throws_ok(format($$insert into auth.users (email, raw_user_meta_data) values (%L, %L)$$, email, meta),
  '22023', 'Geçersiz kullanıcı adı.', why)
from (values
  ('veli@ogr.example.edu.tr', '{"username": "ali"}', 'a username other than the login name is refused'),
  ('ab@ogr.example.edu.tr', '{"username": "ab"}', 'a two-character username is refused'),
  ('çağla@ogr.example.edu.tr', '{"username": "çağla"}', 'a username with Turkish letters is refused'),
  ('a b c@ogr.example.edu.tr', '{"username": "a b c"}', 'a username with blanks is refused'),
  (repeat('x', 25) || '@ogr.example.edu.tr', '{}', 'a 25-character login name is refused'))
  as t(email, meta, why);

select lives_ok(
  $$insert into auth.users (email, raw_user_meta_data) values ('NoMeta@ogr.example.edu.tr', '{}')$$,
  'an account made without metadata takes the login name');
select is((select username from public.profiles where username = 'nometa'), 'nometa', 'login name lower-cased');

-- Nobody but the procedures writes profiles: not the own row, not through any column.
select is(tests.try_as(tests.uid('alice'), sql) ~ '^42501', true, why)
from (values
  ($$update public.profiles set is_admin = true where id = auth.uid()$$, 'own is_admin cannot be set'),
  ($$update public.profiles set badges = '{kurucu}' where id = auth.uid()$$, 'own badges cannot be set'),
  ($$update public.profiles set department = 'Fizik' where id = auth.uid()$$, 'own department cannot be changed'),
  ($$insert into public.profiles (id, username) values (gen_random_uuid(), 'sahte')$$, 'profiles cannot be inserted'),
  ($$delete from public.profiles where id = auth.uid()$$, 'the own profile cannot be deleted'),
  ($$insert into public.suspensions (user_id) values (tests.uid('bob'))$$, 'suspensions cannot be written'))
  as t(sql, why);

-- Changing the own metadata (what the client's user update does) changes no right.
update auth.users set raw_user_meta_data = raw_user_meta_data || '{"is_admin": true, "department": "Fizik"}'
where id = tests.uid('alice');
select results_eq($$select is_admin, department from public.profiles where id = tests.uid('alice')$$,
  $$values (false, 'Bilgisayar Mühendisliği')$$, 'a metadata update leaves rights and department alone');

select * from finish();
rollback;
